* Two files read as one: CAT continues the READ with feb.txt when jan.txt
* is at its end.
READ jan.txt
CAT feb.txt
WRITE both.txt
