* Display numbers with a separate sign before or after the digits, an
* overpunch in the last digit or, read with SIGN=LEAD, in the first.
READ IN.DAT RECFM=F LRECL=12
PACK 1 5 TO 3 AT 7
PACK 1 5 TO 3 AT 10 SIGN=LEAD
WRITE OUT.DAT RECFM=F LRECL=12
