* A CALL routine never writes into the node being carried out: the field
* is refused before the routine is called.
READ r.dat RECFM=F LRECL=13
CALL DUP2 1 CN
WRITE o.dat RECFM=F LRECL=13
