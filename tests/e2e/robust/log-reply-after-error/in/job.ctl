* The reply operand refers to a variable that refers to itself: error
* 114 is recorded, and the REPLY operand is not taken.
READ IN.DAT
LOG X REPLY %QVLSELF%
PRINT
