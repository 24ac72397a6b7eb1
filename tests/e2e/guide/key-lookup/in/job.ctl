* Each line of keys.txt holds a key; the record of master.txt (a file in
* key order) with that key is read and written. A key that is not there
* gives the record --- KEY/REC NOT FOUND --- and return code 4.
OPTION RC_KEYNF 4
READ keys.txt
READ master.txt KEYPOS=1 KEYLEN=4 KEY P 1 LEN 4
WRITE found.txt
