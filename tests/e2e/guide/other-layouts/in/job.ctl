* A VB file of another system: little-endian block and record descriptors,
* a 16-byte file header before the records and an 8-byte trailer after.
READ OTHER.DAT RECFM=VB RDWORDER=LE BDWORDER=LE HEADER=16 FOOTER=8
PRINT
* The same records in the IBM layout, and as lines.
WRITE IBM.DAT RECFM=VB
WRITE TEXT.TXT RECFM=U
