print 'a' xyz
go xx
l1
print 'b' 'c' "d"
