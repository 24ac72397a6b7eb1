           05  IN-CWD PIC X(9).
