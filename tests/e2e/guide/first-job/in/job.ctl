* Sample job: copy the fruit whose name starts with A and list them.
READ in.dat RECFM=F LRECL=20
IF P 1 = 'A'
THEN WRITE out.dat RECFM=F LRECL=20
THEN PRINT
