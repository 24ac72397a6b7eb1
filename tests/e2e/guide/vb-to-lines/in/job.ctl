* Variable records in blocks become lines: the descriptors are dropped and
* each record is followed by a line feed.
READ fruit.vb RECFM=VB
WRITE fruit.txt RECFM=U
