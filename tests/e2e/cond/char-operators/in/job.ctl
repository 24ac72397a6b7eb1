* The whole record compared with AB under every operator: a shorter record
* is lower unless the rest of the value is blank, a longer one higher unless
* the rest of the record is blank; FILL changes the pad byte.
READ IN.DAT
IF P 1 LEN L EQ 'AB'
THEN WRITE EQ.DAT
IF P 1 LEN L < 'AB'
THEN WRITE LT.DAT
IF P 1 LEN L GT 'AB'
THEN WRITE GT.DAT
IF P 1 LEN L <> 'AB'
THEN WRITE NE.DAT
IF P 1 LEN L >= 'AB'
THEN WRITE GE.DAT
IF P 1 LEN L <= 'AB'
THEN WRITE LE.DAT
IF P 1 LEN L = 'AB' FILL '*'
THEN WRITE FILL.DAT
