* Directory data one level down, sorted by extension: each directory record
* (name and extension) goes to NAMES.TXT, each data record to DATA.TXT.
READ d/*.* DIRDATA SORT=E SUB=1
IF DIR
THEN WRITE NAMES.TXT FROM 30 LEN 12
IF DATA
THEN WRITE DATA.TXT
