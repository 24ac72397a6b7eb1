// The common work area and the run-wide switches shared by every module.
#include "qvlcm.h"
#include "vrkcv.h"

char *cmwk;
char *cmirec;
char *hd1;
char *hd2;
char *cmdate;
char *cmbanner;
char *ux;
char *cmfcb;

int hd1l;
int hd1o;
int hd2l;

const char *cmlogfn;
FILE *cmlogfil;
const char *cmctlin;
int cmargc;
const char *cmarg0;
// The parameter text when no argument gives one: writable like an argument's
// text, since statements may change the bytes that PARM addresses.
char cmparmsnone[1];
const char *cmparms = cmparmsnone;
int cmparmeq;
int cmctltot;
int cmselid = 1;
int lasttype;
int cmtod;
int cmlrecl;
char *cmfldpos;
int cmfldlen;

int cmsw2;
int cmsw4;
int cmsw6;
int cmswpr;
char *cmfailenv;
int cmfiles;
int cmsw3;
char *cmdefdir;
int cmdirsort;
int cmsubdirs;
int cmtabsin;
int cmtabsout;
int cmzsign;
int startsw;
char cmasa0 = ' ';
