* CVPC fixes a packed source: the binary COUNT with its TYPE=B does not
* agree, and its TYPE stays unused (error 45); nothing runs.
INC names.equ
READ in.dat RECFM=F LRECL=16
THEN CVPC COUNT TO CTEXT
THEN CVPC BAL TO CTEXT
