* CANCEL at the third record ends the run; the two records written before
* it are on the file.
READ IN.DAT RECFM=F LRECL=6
IF P 1 = 'c'
THEN CANCEL
WRITE OUT.DAT RECFM=F LRECL=6
