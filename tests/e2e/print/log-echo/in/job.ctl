option nopsum nopctl pd 12
read long.dat
plog
plog type=s
log 'DONE'
space 2
line 3
print type=s
