* Zoned digits are compared as bytes; a number has none, so comparing them
* is refused (error 134) rather than giving answers that depend on the
* record before.
READ Z.TXT
IF 7 AT 2 TYPE=Z GT 15
THEN WRITE HIGH.TXT
