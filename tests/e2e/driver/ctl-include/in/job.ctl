* job with an include
inc Part.ctl ! now print
quit
now print
