* Lines of any length, ended by LF or CR LF, become fixed 10-byte records:
* shorter lines are padded with blanks, longer ones are cut.
READ names.txt
WRITE names.dat RECFM=F LRECL=10
