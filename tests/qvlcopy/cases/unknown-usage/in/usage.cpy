       01  R.
           05  A    PIC S9(4) COMP-7.
