read in.dat recfm=v
write IN.DAT
read in.dat recfm=q
write out.dat lrecl 80 dev=99
read in.dat lrecll 80
