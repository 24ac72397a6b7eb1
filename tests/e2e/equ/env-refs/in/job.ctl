* the input's directory comes from the environment; an unset variable
* reads as the ENVFAIL text
OPTION ENVFAIL 'out'
READ '%QVLE2E_DIR%/in.dat'
WRITE '%QVLE2E_UNSET%.dat'
