      * The address part of the order.
           05  ORD-ADDRESS.
               10  ADDR-STREET     PIC X(20).
               10  ADDR-ZIP        PIC 9(5).
               10  ADDR-ZIP-X REDEFINES ADDR-ZIP PIC X(5).
