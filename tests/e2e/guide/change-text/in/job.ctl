* Names in capitals, the blanks of positions 1 to 12 turned into dashes,
* and an X in position 20 of every record.
READ people.dat RECFM=F LRECL=20
UPPER 1 12
TRAN 1 12 ' ' '-'
MOVE 'X' TO 20
WRITE people.out RECFM=F LRECL=20
