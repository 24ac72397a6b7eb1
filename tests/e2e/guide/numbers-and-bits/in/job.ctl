* 6-byte records: a flag byte, a 3-byte packed amount and a 2-byte binary
* count. Numeric fields compare by value, the flag byte under a bit mask.
READ acct.dat RECFM=F LRECL=6
IF P 1 LEN 1 ONES X'80'
THEN WRITE flagged.dat RECFM=F LRECL=6
IF 3 AT 2 TYPE=P GT 100
THEN WRITE over100.dat RECFM=F LRECL=6
IF 2 AT 5 TYPE=B GE 10
THEN WRITE many.dat RECFM=F LRECL=6
