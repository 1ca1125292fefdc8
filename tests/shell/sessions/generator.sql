-- The generator's SQL for table descriptions, given in full or taken from the catalogue.
\gen create T (ID integer not null, NAME widestring(40), CODE string32, NOTE narrowstring(100), S string, AMOUNT double, SEEN datetime, DOC clob, PIC blob)
\gen create T (ID integer, NAME widestring)
\gen temp T (ID integer not null, NAME widestring(40), DOC clob)
\gen index T T_NAME_IX (NAME, ID) unique
\gen index T T_ID_IX (ID)
\gen insert T (ID integer, NAME widestring(40), DOC clob, PIC blob)
\gen update T (NAME widestring(40), DOC clob) where (ID integer)
\gen delete T (ID integer, CODE string32)
\gen select T (ID, NAME) limit 10 where ID > 5 order by NAME for update
\gen select T where NAME = 'a' order by ID
CREATE TABLE ITEMS (ID NUMBER(38) NOT NULL, LABEL VARCHAR2(20 BYTE), DOC CLOB);
\gen insert ITEMS
\gen delete ITEMS (ID, NO_SUCH_COLUMN)
\gen update ITEMS (LABEL, DOC) where (ID)
\gen create T (A varchar2(10))
\gen update T (A integer)
\gen insert NO_SUCH_TABLE
\gen
