      * The customer master record.
       01  CUSTOMER.
           05  CUST-ID            PIC X(6).
           05  CUST-NAME          PIC X(12).
           05  CUST-BALANCE       PIC S9(7)V99 COMP-3.
           05  CUST-LIMIT         PIC 9(5) COMP.
           05  CUST-STATUS        PIC X.
               88  CUST-ACTIVE    VALUE 'A'.
