* One directory record for each file of d/ that matches *.txt, sorted by
* name; positions 30 to 57 hold the name, the extension and the size.
READ d/*.txt DIR SORT=N
WRITE sizes.txt FROM 30 LEN 28
