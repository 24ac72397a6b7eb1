* first
now print nopctl
print
now goto
print
