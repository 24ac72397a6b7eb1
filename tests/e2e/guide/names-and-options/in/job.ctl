OPTION PW 80 DW 40 HEAD 'FRUIT CHECK'
* A narrower page with a heading of its own (the OPTION comes first, so
* that the first page has them), records printed 40 bytes wide, and names
* for the input file and a position.
EQU INFILE 'in.dat'
EQU FIRST 1
READ INFILE RECFM=F LRECL=20
IF POS FIRST = 'B'
OR POS FIRST = 'C'
THEN PRINT
