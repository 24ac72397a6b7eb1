* N stands for the sum 10+2: 30-N is position 18, not 30-10+2
EQU N 10+2
EQU INFILE 'in.dat'
READ INFILE
IF POS 30-N = 'X'
THEN PRINT
