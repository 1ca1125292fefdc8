-- The demo database as a new user meets it: the catalogue, every column type, NULLs,
-- LOBs, headers from the select list, an error, and the generator on an existing table.
\user
\tables
\tables ORD%
\columns PRODUCTS
\indexes PRODUCTS
\indexes ORDERS
\exists PRODUCTS
\exists PRODUCTS ID, NAME
\exists PRODUCTS ID, NO_SUCH_COLUMN
\exists NO_SUCH_TABLE
SELECT ID, CODE, NAME, NOTE, SUPPLIER, PRICE, ADDED FROM PRODUCTS ORDER BY ID;
SELECT ID, MANUAL, PICTURE FROM PRODUCTS ORDER BY ID;
SELECT P.NAME AS PRODUCT, O.QUANTITY QTY, O.ORDERED, O.CUSTOMER
  FROM ORDERS O, PRODUCTS P
 WHERE O.PRODUCT_ID = P.ID
 ORDER BY O.ID;
SELECT COUNT(*), MAX(QUANTITY) MOST FROM ORDERS;
SELECT * FROM ORDERS WHERE ID = 4;
SELECT ID FROM PRODUCTS WHERE ID > 100;
SELECT NAME FROM NO_SUCH_TABLE;
\gen insert PRODUCTS
\gen select PRODUCTS (ID, NAME) limit 2 where ID > 1 order by NAME
