* Only the first two records are wanted: the WRITE stops after 2, and
* the run ends before the input is read to its end.
READ in.dat RECFM=F LRECL=20
WRITE two.dat RECFM=F LRECL=20 STOPAFT=2
