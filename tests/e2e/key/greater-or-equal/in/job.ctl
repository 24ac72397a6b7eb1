* Each key looks up the first master record whose key is equal or greater.
READ KEYS.TXT
READ MAST.DAT KEYPOS=1 KEYLEN=4 RECFM=U LRECL=20 BLKSIZE=30 KGE P 1 LEN 4
WRITE FOUND.TXT
