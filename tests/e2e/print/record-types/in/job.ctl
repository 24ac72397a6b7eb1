option dw 20 nopsum nopctl
read in.dat
print type=c
print type=h
print type=b
print type=m
print type=n
