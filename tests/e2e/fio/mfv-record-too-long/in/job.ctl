* An MFV record header counts 4095 data bytes at most: a longer record is refused.
READ in.txt RECFM=U LRECL=5000 BLKSIZE=8192
WRITE out.mfv RECFM=MFV LRECL=5000 BLKSIZE=8192
