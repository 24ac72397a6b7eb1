* A field without a length ends where its area does: position 19 of a
* 20-byte work area has room for 2 of the literal's 4 bytes.
READ r.dat RECFM=F LRECL=13 WORKLEN 20
CALL DUPSTR 'ABCD' 19
WRITE o.dat RECFM=F LRECL=20
