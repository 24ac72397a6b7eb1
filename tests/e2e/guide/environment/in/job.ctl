* The input's directory comes from the environment variable QVLDATA; a
* reference to a variable is written between two %.
READ '%QVLDATA%/in.dat' RECFM=F LRECL=20
IF P 1 = 'C'
THEN WRITE c.dat RECFM=F LRECL=20
