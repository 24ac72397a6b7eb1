* line forms
./now print
now \
  print
inc missing.ctl ! now print
now print !/* the end
now print
