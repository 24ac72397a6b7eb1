print 'a' xyz
