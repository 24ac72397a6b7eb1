* Backwards searches with a step: the tries start at the last candidate
* and step down from it. A range written past the record keeps the grid
* counted from its written end (20, 17 ... 8, 5, 2).
READ IN.TXT
IF P 1 20 = 'XY' REVERSE STEP 3 PTR @R
THEN WRITE R.TXT FROM @R LEN 4
IF P 1 10 = 'XY' REVERSE STEP 3 PTR @S
THEN WRITE S.TXT FROM @S LEN 4
IF P 1 9 ONES X'80' REVERSE STEP 3 PTR @M
THEN WRITE M.TXT FROM @M LEN 4
