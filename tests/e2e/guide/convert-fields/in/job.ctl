* 4-byte binary numbers shown as text, in the 40-byte work area: CVBC
* without a mask gives ten digits with leading zeros (a negative number's
* last digit is overpunched), with a mask the edited number; CVCH shows
* the bytes in hexadecimal.
READ nums.dat RECFM=F LRECL=4 WORKLEN 40
CVBC 4 AT 1 TO 10 AT 5
CVBC 4 AT 1 TO 16 FMT '---,--9'
CVCH 4 AT 1 TO 24
WRITE nums.txt RECFM=U FROM 5 LEN 27
