* CALL fields written without a length reach to the end of the record area:
* the text before the NUL byte goes to positions 4 and 9.
READ r.dat RECFM=F LRECL=13
CALL DUPSTR 1 4 9
WRITE o.dat RECFM=F LRECL=13
