* Positions 2 to 8 hold a zoned number of 7 digits. Compared with a number
* it is that number, on every line alike: the lines above 15 go to
* HIGH.TXT, those below 15 to LOW.TXT, and line P (15) to neither.
READ Z.TXT
IF 7 AT 2 TYPE=Z GT 15
THEN WRITE HIGH.TXT
IF 7 AT 2 TYPE=Z LT 15
THEN WRITE LOW.TXT
