* Amounts with their sign in every place: after the digits, before them,
* or in the first digit (SIGN LEADING, read with SIGN=LEAD).
READ AMOUNTS.TXT INTO 1 WORKLEN 40
PACK 1 6 TO 4 AT 21 SIGN=LEAD
UNPK 4 AT 21 TO 7 AT 31 FMT 'S999999'
WRITE SIGNED.TXT RECFM=U FROM P 31 LEN 7
