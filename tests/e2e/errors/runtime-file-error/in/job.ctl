read in.dat nopsum
then write /nonexistent/x/out.dat
