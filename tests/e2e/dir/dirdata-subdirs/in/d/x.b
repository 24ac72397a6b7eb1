x1
x2
