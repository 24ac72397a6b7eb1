print type q
go l1
l1
space 3
end
print
