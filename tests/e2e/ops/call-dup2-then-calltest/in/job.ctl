* Two bytes of position 1 go to position 9, then one byte to position 4.
READ r.dat RECFM=F LRECL=13
CALL DUP2 1 9
CALL CALLTEST 1 4
WRITE o.dat RECFM=F LRECL=13
