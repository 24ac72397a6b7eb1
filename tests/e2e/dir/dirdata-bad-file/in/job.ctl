* The second of three found files has a descriptor word of 2: its error is
* shown under its own name, the READ fails with return code 8, and the
* third file is still read.
READ d/*.dat DIRDATA RECFM=V LRECL=100 NORDW SORT=N
IF DIR
THEN WRITE NAMES.TXT RECFM=U FROM 30 LEN 12
IF DATA
THEN WRITE DATA.TXT RECFM=U
