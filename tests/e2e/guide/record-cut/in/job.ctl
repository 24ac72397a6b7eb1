* Lines of at most 4 bytes: a longer line is cut, counted under its file
* in the summary, and the return code says so.
READ words.txt
WRITE short.txt RECFM=U LRECL=4
