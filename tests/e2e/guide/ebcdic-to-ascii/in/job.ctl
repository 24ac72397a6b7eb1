* Fixed 12-byte records in EBCDIC become ASCII lines: CVA translates the
* record in place, and the line file drops the trailing blanks.
READ ebcdic.dat RECFM=F LRECL=12
CVA 1 12
WRITE ascii.txt RECFM=U
