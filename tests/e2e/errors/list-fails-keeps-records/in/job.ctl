OPTION NOPCTL
* Statements are not listed, so nothing goes to the list file before the
* PRINT at the third record; that write fails, which ends the run. The two
* records written before it are on the file.
READ IN.DAT RECFM=F LRECL=6
IF P 1 = 'c'
THEN PRINT
WRITE OUT.DAT RECFM=F LRECL=6
