* An UPDATE from a field shorter than the record keeps the record's other
* bytes: the rest of the record follows the field.
READ u.txt
IF P 1 = 'b'
THEN MOVE 'X' TO P 1
THEN UPDATE u.txt FROM P 1 LEN 2
