      * A record of gcwrite and gcread shown as text: the name, then each
      * number as a sign and its digits, a blank before each.
       01 TEXT-LINE.
          05 T-NAME PIC X(8).
          05 T-REST.
             10 FILLER PIC X VALUE SPACE.
             10 T-PK   PIC +9(7).
             10 FILLER PIC X VALUE SPACE.
             10 T-BN   PIC +9(9).
             10 FILLER PIC X VALUE SPACE.
             10 T-ZN   PIC +9(7).
