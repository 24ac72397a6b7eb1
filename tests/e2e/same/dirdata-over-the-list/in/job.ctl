* The mask takes the list file too: it is not read while it is written.
READ ./*.LST DIRDATA SORT=N
IF DATA
THEN WRITE OUT.DAT
