* Positions 1 to 10 searched for XY: forwards, backwards, every second
* position, every second position backwards; the pointer each search sets
* shows where XY was found, and is null when it was not.
READ IN.DAT
IF P 1 10 = 'XY' PTR @F
THEN WRITE FWD.DAT FROM @F LEN 4
IF P 1 10 = 'XY' PTR @R REVERSE
THEN WRITE REV.DAT FROM @R LEN 4
IF P 1 10 = 'XY' PTR @A STEP 2
THEN WRITE STEP.DAT FROM @A LEN 4
IF P 1 10 = 'XY' PTR @B STEP 2 REV
THEN WRITE RSTEP.DAT FROM @B LEN 4
IF @A EQ NULL
THEN WRITE NULLA.DAT
IF @F NE NULL
THEN WRITE SETF.DAT
