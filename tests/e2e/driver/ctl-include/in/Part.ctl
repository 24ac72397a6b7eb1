* from the included file
now print
