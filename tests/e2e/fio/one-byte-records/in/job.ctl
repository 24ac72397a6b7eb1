* The last record of a file of 1-byte records is read before the end of file.
READ one.dat RECFM=F LRECL=1
IF EOF
THEN STOP
WRITE one.out RECFM=F LRECL=1
