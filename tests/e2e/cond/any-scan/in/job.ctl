* P ANY searches the whole record; a record shorter than the value has no
* place to look at and is passed over without a warning.
READ IN.DAT
IF P ANY = 'XY' PTR @P
THEN WRITE ANY.DAT FROM @P LEN 2
IF P ANY NE 'XY' PTR @Q
THEN WRITE ANYNE.DAT FROM @Q LEN 2
