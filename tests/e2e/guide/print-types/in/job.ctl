* One 6-byte record printed three ways: as characters (a byte that cannot
* be printed shows as a dot), in vertical hexadecimal, and as a dump.
OPTION DW 20
READ rec.dat RECFM=F LRECL=6
PRINT TYPE=C
PRINT TYPE=H
PRINT TYPE=D
