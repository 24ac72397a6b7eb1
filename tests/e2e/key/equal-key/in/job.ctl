* Each key of the input looks up the master record with that key; a
* missing key gives the not-found text and raises the return code.
OPTION RC_KEYNF 4
READ KEYS.TXT
READ MAST.DAT KEYPOS=1 KEYLEN=4 RECFM=U LRECL=20 BLKSIZE=30 KEY P 1 LEN 4
WRITE FOUND.TXT
