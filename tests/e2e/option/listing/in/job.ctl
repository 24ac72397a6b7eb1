OPTION PW 72 PD 14 HEAD 'MONTHLY RUN'
READ in.dat
* the statements after the next one are not listed
OPTION DW 20 NOPCTL
PRINT
* not listed
