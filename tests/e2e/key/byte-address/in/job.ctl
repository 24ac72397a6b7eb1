* Each input line holds a byte address of the master file: the line that
* starts there, or the next one when the address falls inside a line.
READ ADDR.TXT
READ MAST.DAT RBA P 1 LEN 3 TYPE=C
WRITE FOUND.TXT
