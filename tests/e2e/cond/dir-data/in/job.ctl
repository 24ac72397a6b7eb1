* Directory data: a directory record for each file, sorted by name, then
* the records of that file. The name and extension stand at positions 30
* to 41 of a directory record.
READ d/*.TXT DIRDATA SORT=N
IF DIR
THEN WRITE NAMES.DAT FROM 30 LEN 12
IF DATA
THEN WRITE DATA.DAT
