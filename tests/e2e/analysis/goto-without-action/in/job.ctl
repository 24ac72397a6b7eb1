* GOTO BOF, GOTO DUMP and GOTO PDUMP have no action when the program runs:
* each is refused as not supported, and nothing is run.
READ IN.TXT
IF P 1 = 'a'
THEN GOTO BOF
IF P 1 = 'b'
THEN GOTO DUMP
IF P 1 = 'c'
THEN GOTO PDUMP
WRITE OUT.TXT
