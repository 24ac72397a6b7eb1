* Sales of a GnuCOBOL program: variable format 1 (a 4-byte length before
* each record), a name and an amount PIC S9(5) in the ASCII sign.
READ SALES.DAT RECFM=V2 RDWNUM=4 INTO 1 WORKLEN 40
PRINT
* The amount as packed decimal, PIC S9(5) COMP-3, in GnuCOBOL's default
* variable format 0.
PACK 5 AT 9 TO 3 AT 9
WRITE PACKED.DAT RECFM=V2 RDWSIZE=4 FROM P 1 LEN 11
* The amount as display again, signed with the overpunch letters that
* programs compiled with -fsign=EBCDIC read.
MOVE P 1 LEN 8 TO 21
UNPK 3 AT 9 TO 5 AT 29 SIGN=EBCDIC
WRITE LETTERS.DAT RECFM=V2 RDWSIZE=4 FROM P 21 LEN 13
