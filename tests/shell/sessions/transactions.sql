-- Auto-commit, commit and rollback: the shell keeps the mode the user chose.
CREATE TABLE T (ID NUMBER(38), NOTE VARCHAR2(20 BYTE));
\autocommit
\autocommit off
INSERT INTO T VALUES (1, 'rolled back');
SELECT ID, NOTE FROM T;
\rollback
\autocommit
SELECT ID, NOTE FROM T;
INSERT INTO T VALUES (2, 'committed');
\commit
\rollback
SELECT ID, NOTE FROM T;
\autocommit on
INSERT INTO T VALUES (3, 'auto');
\rollback
SELECT ID, NOTE FROM T ORDER BY ID;
