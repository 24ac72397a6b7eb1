* Active customers in debt, by the names of the copybook: the balance and
* the status select, the credit limit is converted to text and written
* after the customer's number, and the name is printed.
INC cust.equ
READ cust.dat RECFM=F LRECL=28 WORKLEN 40
IF CUST-BALANCE LT 0
AND CUST-ACTIVE
THEN MOVE CUST-ID TO 29
THEN CVBC CUST-LIMIT TO 35 FMT 'zz,zz9'
THEN WRITE limits.txt RECFM=U FROM 29 LEN 12
THEN PRINT FROM CUST-NAME
