* 30-byte records: a 2-byte packed quantity at 1, a 3-byte packed price in
* cents at 3, a 5-byte packed total at 6, then 20 blanks. The total is the
* quantity times the price; its edited form goes to positions 16 to 27.
READ items.dat RECFM=F LRECL=30
MULT 2 AT 1 BY 3 AT 3 INTO 5 AT 6
UNPK 5 AT 6 TO 16 FMT 'z,zzz,zz9.99'
WRITE items.out RECFM=F LRECL=30
WRITE totals.txt RECFM=U FROM 16 LEN 12
