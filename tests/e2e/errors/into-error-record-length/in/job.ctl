* The second record (30 bytes) does not fit the 10 bytes from INTO 31 of the
* work area: error 546. The dump of the input block shows its length.
READ IN.TXT WORKLEN 40 INTO 31
WRITE OUT.TXT FROM P 31 LEN 10
