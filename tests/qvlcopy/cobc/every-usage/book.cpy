      * Every usage and sign form, groups, FILLER, REDEFINES, nested
      * OCCURS, SYNC and 88 levels, checked against the compiler.
       01  CHECK-REC.
           05  C-ID                PIC X(6).
           05  C-NAME              PIC A(5).
           05  C-COUNT             PIC 9(4).
           05  C-DELTA             PIC S9(3).
               88  C-DELTA-OWED    VALUE -999 THRU -1.
               88  C-DELTA-NONE    VALUE ZERO.
           05  C-RATE              PIC 9(2)V9(3).
           05  C-BAL               PIC S9(7)V99 COMP-3.
           05  C-EVEN              PIC 9(4) COMP-3.
           05  C-PACKED            PIC S9(3) PACKED-DECIMAL.
           05  C-HALF              PIC S9(4) COMP.
           05  C-FULL              PIC S9(9) COMP-4.
           05  C-DOUBLE            PIC S9(18) BINARY.
           05  C-UNSIGNED          PIC 9(3) COMPUTATIONAL.
           05  C-NATIVE2           PIC 9(4) COMP-5.
           05  C-NATIVE4           PIC S9(9) COMP-5.
           05  C-NATIVE8           PIC S9(18) COMP-5.
           05  C-LEAD-SEP          PIC S9(3) SIGN LEADING SEPARATE.
           05  C-TRAIL-SEP         PIC S9(3) SIGN IS TRAILING
                                   SEPARATE CHARACTER.
           05  C-LEAD              PIC S9(3) LEADING.
           05  C-EDITED            PIC ZZ9.99-.
           05  C-MONEY             PIC $$,$$9.99CR.
           05  C-DATE              PIC 99/99/99.
           05  FILLER              PIC X(2).
           05  C-CODE              PIC X.
               88  C-OPEN          VALUE 'O'.
               88  C-SHUT          VALUE 'S'.
               88  C-LETTER        VALUE 'A' THRU 'Z'.
           05  C-PARTS.
               10  C-PART-A        PIC X(2).
               10  C-PART-B        PIC X(2).
           05  C-WHOLE REDEFINES C-PARTS PIC X(4).
           05  C-TABLE             OCCURS 2 TIMES.
               10  C-KEY           PIC X(3).
               10  C-QTY           PIC S9(3) COMP-3 OCCURS 3.
           05  C-FLOAT             COMP-1.
           05  C-DFLOAT            USAGE IS COMP-2.
           05  C-ALIGN.
               10  C-PAD1          PIC X.
               10  C-SHORT         PIC S9(4) COMP SYNC.
               10  C-PAD2          PIC X.
               10  C-LONG          PIC S9(9) COMP SYNCHRONIZED.
               10  C-PAD3          PIC X.
               10  C-SFLOAT        COMP-1 SYNC.
               10  C-PAD4          PIC X.
               10  C-SDFLOAT       COMP-2 SYNC.
           05  C-LEVEL             PIC S9(3) COMP-3.
               88  C-LOW           VALUE -5 THRU 5.
           05  C-FLAG              PIC 9.
               88  C-FLAG-ON       VALUE 1.
           05  C-SIGNED            PIC S99 SIGN TRAILING SEPARATE.
               88  C-MINUS-TEN     VALUE -10.
           05  C-ITEMS             PIC 99 COMP.
               88  C-FEW           VALUE 0 THRU 3.
           05  C-ROW               OCCURS 1 TO 4 DEPENDING ON C-ITEMS.
               10  C-ROW-NO        PIC 9(2).
               10  C-ROW-AMT       PIC S9(5)V99 COMP-3.
