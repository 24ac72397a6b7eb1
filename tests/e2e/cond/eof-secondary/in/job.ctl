* IN2 is read while it has records; once it has reached its end, the
* records of IN1 go to AFTER.DAT.
READ IN1.DAT
IF EOF F IN2.DAT
THEN WRITE AFTER.DAT
ELSE READ IN2.DAT
