* The fifth record is not a compressed record: EXPAND ends the run with a
* logic error (23703, status 151); the four records written before it are
* on the file.
READ IN.DAT RECFM=F LRECL=6 WORKLEN 100
IF P 1 = X'41FE'
THEN EXPAND P 1
WRITE OUT.DAT RECFM=F LRECL=6
