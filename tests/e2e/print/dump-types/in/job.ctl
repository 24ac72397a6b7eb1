option nopsum nopctl
read bin.dat recfm=f lrecl=96
print type=d
print type=dx
print type=da
print type=de dumpenc '*+'
print type=d dumpall
