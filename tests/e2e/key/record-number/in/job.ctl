* Each input line holds a record number of the fixed-length master file.
READ RECS.TXT
READ FIX.DAT RECFM=F LRECL=8 REC P 1 LEN 3 TYPE=C
WRITE FOUND.TXT
