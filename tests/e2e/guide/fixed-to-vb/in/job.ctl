* Fixed 20-byte records become variable records in blocks of at most 28
* bytes. Trailing blanks are dropped (TRUNC is the default for output).
READ in.dat RECFM=F LRECL=20
WRITE fruit.vb RECFM=VB LRECL=24 BLKSIZE=28
