* One name with its TYPE serves a condition and the conversions: the
* packed balance is tested and converted to the zoned field, the binary
* count converted to characters.
INC names.equ
READ in.dat RECFM=F LRECL=16
IF BAL LT 0
THEN CVPZ BAL TO ZTEXT
THEN CVBC COUNT TO CTEXT
THEN WRITE out.dat RECFM=F LRECL=16
