* An end-of-file test on the primary input: the run goes on for one more
* pass after the last record, in which the test is true.
READ IN.DAT
IF EOF FILE=IN.DAT
THEN WRITE OUT.DAT 'TRAILER'
ELSE WRITE OUT.DAT
