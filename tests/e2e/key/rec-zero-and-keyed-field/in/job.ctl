* Record numbers from a field of another file. The master file is keyed,
* so its first read by number builds the index; record 0 is not found.
READ RECS.TXT
READ FIX.DAT RECFM=F LRECL=8 KEYPOS=1 KEYLEN=3 REC P 1 LEN 3 TYPE=C
WRITE FOUND.TXT
