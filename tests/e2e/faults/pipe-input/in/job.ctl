READ /dev/stdin
WRITE OUT.DAT
