* %1 is what -x became
READ in.dat RECFM=F LRECL=4
WRITE out.dat RECFM=F LRECL=4
