* Each line of numbers.txt holds a record number of fixed.dat (8-byte
* records); that record is read and written.
READ numbers.txt
READ fixed.dat RECFM=F LRECL=8 REC P 1 LEN 1 TYPE=C
WRITE picked.txt RECFM=U
