      * Two records over the same bytes; continued words and literals;
      * a tab; a SYNC item.
       01  HDR-REC.
           05  HDR-TYPE            PIC X.
               88  HDR-IS-HEADER   VALUE 'H'.
           05  HDR-TITLE           PIC X(30).
               88  HDR-STANDARD VALUE       'THE STANDARD TITLE OF A HEA
      -    'DER'.
	   05  HDR-COUNT           PIC 9(5) COMP SYNC.
       01  DTL-REC.
           05  DTL-TYPE            PIC X.
           05  DTL-AMOUNT          PIC S9(5)V99 COMP-3.
           05  DTL-LONG-NAME-THAT-IS-CONT
      -        INUED               PIC X(3).
