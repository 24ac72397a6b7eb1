* Lines that hold ERROR anywhere: the scan sets the pointer @E to where it
* found the word, and the 9 bytes from there (ERROR and its code) go to
* codes.txt.
READ log.txt
IF P ANY = 'ERROR' PTR @E
THEN WRITE codes.txt FROM @E LEN 9
