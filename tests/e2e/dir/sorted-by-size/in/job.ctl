* One directory record per file, largest first: the name, the extension
* and the edited size stand at positions 30 to 57.
READ d/*.* DIR SORT=S
WRITE SIZES.TXT FROM 30 LEN 28
