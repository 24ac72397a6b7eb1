print 'a' xyz
go xx
l1
l1
