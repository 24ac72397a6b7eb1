       01  R.
           05  A.
               10  B PIC X.
      * a comment line counts
           03  C PIC X.
