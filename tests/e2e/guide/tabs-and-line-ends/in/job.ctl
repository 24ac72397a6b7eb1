* Lines ended by CR LF with tab characters: the tabs are expanded to
* columns of 8 (tab expansion needs a work area), the output lines end in LF.
READ dos.txt TABS=8 WORKLEN 80
WRITE unix.txt
