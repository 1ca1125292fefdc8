// A few rows of the HR sample schema that the examples of Oracle's SQL Language Reference query
// (EMPLOYEES, DEPARTMENTS), with the values those rows have there. Results of the cases over it
// follow from the rule the cited page states, applied to these rows.
#pragma once

#include <string>
#include <vector>

namespace oraclecases {

inline const std::vector<std::string>& HrSchema() {
    static const std::vector<std::string> statements = {
        "CREATE TABLE DEPARTMENTS (DEPARTMENT_ID NUMBER(4) PRIMARY KEY, DEPARTMENT_NAME VARCHAR2(30) NOT "
        "NULL, "
        "MANAGER_ID NUMBER(6), LOCATION_ID NUMBER(4))",
        "INSERT INTO DEPARTMENTS VALUES (10, 'Administration', 200, 1700)",
        "INSERT INTO DEPARTMENTS VALUES (20, 'Marketing', 201, 1800)",
        "INSERT INTO DEPARTMENTS VALUES (60, 'IT', 103, 1400)",
        "INSERT INTO DEPARTMENTS VALUES (80, 'Sales', 145, 2500)",
        "INSERT INTO DEPARTMENTS VALUES (90, 'Executive', 100, 1700)",
        "INSERT INTO DEPARTMENTS VALUES (190, 'Contracting', NULL, 1700)",
        "CREATE TABLE EMPLOYEES (EMPLOYEE_ID NUMBER(6) PRIMARY KEY, FIRST_NAME VARCHAR2(20), "
        "LAST_NAME VARCHAR2(25) NOT NULL, HIRE_DATE DATE NOT NULL, JOB_ID VARCHAR2(10) NOT NULL, "
        "SALARY NUMBER(8,2), COMMISSION_PCT NUMBER(2,2), MANAGER_ID NUMBER(6), DEPARTMENT_ID NUMBER(4))",
        "INSERT INTO EMPLOYEES VALUES (100, 'Steven', 'King', TO_DATE('1987-06-17', 'YYYY-MM-DD'), "
        "'AD_PRES', "
        "24000, NULL, NULL, 90)",
        "INSERT INTO EMPLOYEES VALUES (101, 'Neena', 'Kochhar', TO_DATE('1989-09-21', 'YYYY-MM-DD'), "
        "'AD_VP', "
        "17000, NULL, 100, 90)",
        "INSERT INTO EMPLOYEES VALUES (102, 'Lex', 'De Haan', TO_DATE('1993-01-13', 'YYYY-MM-DD'), 'AD_VP', "
        "17000, NULL, 100, 90)",
        "INSERT INTO EMPLOYEES VALUES (103, 'Alexander', 'Hunold', TO_DATE('1990-01-03', 'YYYY-MM-DD'), "
        "'IT_PROG', 9000, NULL, 102, 60)",
        "INSERT INTO EMPLOYEES VALUES (104, 'Bruce', 'Ernst', TO_DATE('1991-05-21', 'YYYY-MM-DD'), "
        "'IT_PROG', "
        "6000, NULL, 103, 60)",
        "INSERT INTO EMPLOYEES VALUES (145, 'John', 'Russell', TO_DATE('1996-10-01', 'YYYY-MM-DD'), "
        "'SA_MAN', "
        "14000, .4, 100, 80)",
        "INSERT INTO EMPLOYEES VALUES (178, 'Kimberely', 'Grant', TO_DATE('1999-05-24', 'YYYY-MM-DD'), "
        "'SA_REP', 7000, .15, 149, NULL)",
        "INSERT INTO EMPLOYEES VALUES (200, 'Jennifer', 'Whalen', TO_DATE('1987-09-17', 'YYYY-MM-DD'), "
        "'AD_ASST', 4400, NULL, 101, 10)",
        "INSERT INTO EMPLOYEES VALUES (201, 'Michael', 'Hartstein', TO_DATE('1996-02-17', 'YYYY-MM-DD'), "
        "'MK_MAN', 13000, NULL, 100, 20)",
    };
    return statements;
}

} // namespace oraclecases
