READ SM.TXT
WRITE /dev/full
CLOSE /dev/full
