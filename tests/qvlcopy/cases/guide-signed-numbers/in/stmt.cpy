      * A line of an account statement.
       01  STMT-LINE.
           05  STMT-ACCOUNT       PIC X(8).
           05  STMT-DAY           PIC 9(8).
           05  STMT-AMOUNT        PIC S9(5)V99.
