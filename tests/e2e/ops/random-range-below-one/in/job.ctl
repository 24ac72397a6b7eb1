* RANDOM into binary fields with ranges that reach 0 and below: -2 to 2
* (seed BASE 1234, so the same numbers every run), and 0 to 0.
READ in7.txt
RANDOM 4 AT 1 TYPE=B RANGE -2 2 BASE 1234
RANDOM 4 AT 7 TYPE=B RANGE 0 0
WRITE out.dat RECFM=F LRECL=16
