* Adds 1 to the 3-byte packed counter of each record. The second record
* holds text, not a packed number: its ADD fails, the record is written
* unchanged, and the summary counts the failure.
READ counts.dat RECFM=F LRECL=3
ADD 1 TO 3 AT 1
WRITE counts.out RECFM=F LRECL=3
