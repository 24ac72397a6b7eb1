READ SM.TXT
WRITE /dev/full
