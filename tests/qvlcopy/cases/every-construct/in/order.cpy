000100* ORDER record: every construct qvlcopy reads.                    ORDER
000200 01  ORDER-REC.                                                   ORDER
000300     05  ORD-KEY.                                                 ORDER
000400         10  ORD-BRANCH      PIC X(3).                            ORDER
000500         10  ORD-NO          PIC 9(7).                            ORDER
000600     05  ORD-KEY-ALL REDEFINES ORD-KEY PIC X(10).                 ORDER
000700     05  ORD-DATE            PIC 9(8) VALUE ZERO.                 ORDER
000800     05  ORD-STATUS          PIC X.                               ORDER
000900         88  ORD-OPEN        VALUE 'O'.                           ORDER
001000         88  ORD-DONE        VALUE 'D' 'X'.                       ORDER
001100     05  ORD-TOTAL           PIC S9(9)V99 COMP-3.                 ORDER
001200     05  ORD-DISCOUNT        PIC SV999 COMP-3.                    ORDER
001300     05  ORD-LINES-USED      PIC S9(4) COMP.                      ORDER
001400     05  FILLER              PIC X(3).                            ORDER
001500     COPY ORDADDR.                                                ORDER
001600     05  ORD-ITEM OCCURS 2 TIMES.                                 ORDER
001700         10  ITEM-CODE       PIC X(4).                            ORDER
001800         10  ITEM-QTY        PIC S9(3) SIGN LEADING SEPARATE.     ORDER
001900         10  ITEM-PRICE      PIC 9(5)V99 COMP-3.                  ORDER
002000         10  ITEM-FLAGS      PIC X OCCURS 2.                      ORDER
002100             88 ITEM-GIFT    VALUE 'G'.                           ORDER
002200     05  ORD-WEIGHT          COMP-2.                              ORDER
002300     05  ORD-NOTE-COUNT      PIC 9.                               ORDER
002400     05  ORD-NOTE            PIC X(5)                             ORDER
002500                     OCCURS 1 TO 3 DEPENDING ON ORD-NOTE-COUNT.   ORDER
