* Lines become V2 records: each record after a 2-byte length.
READ names.txt
WRITE names.v2 RECFM=V2
