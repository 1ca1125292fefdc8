-- BLOB and CLOB values between files and rows, NULL and empty LOBs, and the mistakes the
-- LOB commands refuse.
\null (null)
CREATE TABLE DOCS (ID NUMBER(38) NOT NULL, BODY CLOB, DATA BLOB);
INSERT INTO DOCS (ID) VALUES (1);
INSERT INTO DOCS (ID, BODY, DATA) VALUES (2, EMPTY_CLOB(), EMPTY_BLOB());
INSERT INTO DOCS (ID, BODY, DATA) VALUES (3, 'short text', EMPTY_BLOB());
SELECT ID, BODY, DATA FROM DOCS ORDER BY ID;
\blob put picture.bin DOCS DATA WHERE ID = 1
\clob put notes.txt DOCS BODY ID = 1
SELECT ID, BODY, DATA FROM DOCS ORDER BY ID;
\blob get picture-copy.bin DOCS DATA WHERE ID = 1
\clob get notes-copy.txt DOCS BODY WHERE ID = 1
\clob get short.txt DOCS BODY WHERE ID = 3
\autocommit off
\blob put notes.txt DOCS DATA WHERE ID = 3
\rollback
SELECT ID, DATA FROM DOCS WHERE ID = 3;
\autocommit on
\blob put picture.bin DOCS DATA WHERE ID > 0
\blob put no-such-file.bin DOCS DATA WHERE ID = 1
\blob get out.bin DOCS BODY WHERE ID = 1
\blob get out.bin DOCS DATA WHERE ID = 99
\clob get out.txt DOCS BODY WHERE ID = 2
\blob put picture.bin DOCS
\blob fetch picture.bin DOCS DATA ID = 1
