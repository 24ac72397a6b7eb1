* New orders over 0100 go to big.txt; late orders and those of group C to
* check.txt; all others to rest.txt.
READ orders.txt
IF P 7 LEN 3 = 'NEW'
AND P 12 LEN 4 GT '0100'
THEN WRITE big.txt
ELSEIF P 7 LEN 4 = 'LATE'
OR P 1 = 'C'
THEN WRITE check.txt
ELSE WRITE rest.txt
