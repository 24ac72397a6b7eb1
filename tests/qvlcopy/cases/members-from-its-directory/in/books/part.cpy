           05  IN-BOOKS PIC X(2).
