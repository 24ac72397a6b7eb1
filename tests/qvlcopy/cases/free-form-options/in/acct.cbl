*> An account, in free form, without an 01 level.
05 ACCT-ID        PIC X(6).     *> the key
05 ACCT-TYPE      PIC X.
   88 SAVINGS     VALUE 'S'.
05 ACCT-BAL       PIC S9(5)V99 COMP-3.
   88 OVERDRAWN   VALUE -99999.99 THRU -0.01.
>>SOURCE FORMAT FIXED
000100     05  ACCT-LIMIT   PIC 9(4) COMP.                              ACCT
