      * part
           05  A PIC 9V9V9.
