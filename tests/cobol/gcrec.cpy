      * The record of gcwrite and gcread: a name, a packed, a binary and a
      * signed display number.
       01 GC-REC.
          05 R-NAME PIC X(8).
          05 R-PK   PIC S9(7) COMP-3.
          05 R-BN   PIC S9(9) COMP.
          05 R-ZN   PIC S9(7).
