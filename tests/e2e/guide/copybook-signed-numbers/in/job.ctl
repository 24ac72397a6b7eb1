* Debits booked in 2024, by the names of the copybook: the amount is
* below 0 whatever form the sign in its last digit takes (a letter, or
* the ASCII sign "p" to "y"), and the day is compared as a number.
INC stmt.equ
READ stmt.txt
IF STMT-AMOUNT LT 0
AND STMT-DAY GE 20240101
AND STMT-DAY LE 20241231
THEN WRITE debits.txt
