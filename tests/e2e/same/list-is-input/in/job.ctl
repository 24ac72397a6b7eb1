* The statement that names the input comes after the first listed line.
READ IN.DAT
WRITE OUT.DAT
