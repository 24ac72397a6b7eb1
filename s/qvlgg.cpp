// The run driver and the control-statement input.
//
// qvlgg takes the options out of the command line, sets up the common work
// area and its defaults, reads the site options, turns the remaining
// arguments into the first control line, runs the control-input loop over
// the command line, standard input, the control file and INC files, and
// then runs the three phases when no statement was in error.
#include "qvlgg.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlii.h"
#include "qvlprt.h"
#include "qvlpt.h"
#include "qvltk.h"
#include "vrkcv.h"
#include "vrkdate.h"
#include "vrkfio.h"
#include "vrkgcore.h"

int qvlaa();
int qvlss();
int qvlff();

II *ii1;  // the first control-input source (standard input)
II *iic;  // the current source: the deepest open one
II *iiw;  // the source made by the last iimake

enum : int {
    RC_START = 52,         // return code until allocation has checked the program
    RC_NONAM = 56,         // the site-options file was not found
    RC_NOSTDFD = 57,       // a closed standard descriptor could not be given /dev/null
    RC_MAXSTATUS = 255,    // highest exit status a shell can see unchanged
    NAM_MAXLINE = 222,     // lines of the site-options file read beyond this are ignored
    INC_MAXDEPTH = 64,     // INC files open at once, one inside the other
    INC_FDSPARE = 16,      // descriptors the nesting leaves for the run's own files
    SEP_NAM = 255,         // separator value while the site-options file is read
    SEP_DEFAULT = '!',     // the statement separator unless the site options set one
    MAX_ERRORS = 9,        // the control input stops once more errors are reported
    MAX_ARGEQU = 9,        // arguments that become %1 .. %9
    LINE_ROOM = 516,       // read area of a physical line: 515 characters and a newline
    ARGS_LIMIT = 526,      // the command-line line must stop before this cmirec position
    PATH_ENTRY_MAX = 243,  // longest PATH entry tried when looking for the site files
    BANNER_TITLE = 61,     // characters of the title copied from hd1 into the banner
    BANNER_DATE = 16,      // yyyy/mm/dd hh:mm
    DATE_TEXT = 34,        // offset of the date and time text in the date block
    DATE_PACKTIME = 12,    // offset of the packed time of day in the date block
    HD1_LEN = 96,
    HD2_LEN = 94,
    HD2_DASHES = 20,
    UX_CLEAR = CM_WORKLEN - CM_UX_OFF,  // the user exchange area and cmfcb start as zeros
    MAXLRECL_DEFAULT = 2048,
    DUMPENC_DEFAULT = 0x7C3A,  // "|" frames the character column, ":" the =same= lines
    CDWKL_DEFAULT = 516,
    PAGE_DEPTH = 86,
    PAGE_WIDTH = 132,
    DATA_WIDTH = 100,
    RECLEN_COLUMN = 8,
    CHAR_CTLZ = 26,  // end-of-file marks some editors leave as a line of their own
    CHAR_FS = 28,
    OPT_CTLALT = 0xAE,  // a byte some keyboards send for "<"
    OPT_LEN = 4,        // length of -ctl, -lst, -log and -cor
    OPT_SHORTLEN = 1,   // length of < and its alternative byte
    COR_NUMBER = 6,     // where the release number of -corTR starts
    RELEASE_LEN = 4,    // the release (2.08) at the start of the version stamp
    BUILD_AT = 5,       // where the build level starts in the version stamp
    HD1_TITLE = 2,      // first title byte of hd1, after its two control bytes
};

enum : int {
    GG_TRACE = GCORE_TRACEGET | GCORE_TRACEREL,  // storage traces also show the phases
};

static const char version_stamp[] = "2.08.370 2003/12/09 23:21";  // release, build level
static const char hd1_title[] = "\n\rQUARVEL/ppp n.nn at ";
static const char platform_id[] = "SUN";
static const char prompt_text[] = "\n  Enter QUARVEL Ctl Cards...  (Use /* to end.)\n";
static const char nam_name[] = "quarvel.nam";
static const char msg_name[] = "quarvel.msg";

// The storage-debug letter pairs of -cor and the gcoresw bits they set.
static const struct {
    const char *pair;
    int bit;
} cor_pairs[] = {
    {"M1", GCORE_TRACEGET}, {"M2", GCORE_TRACEREL}, {"A4", GCORE_A4},
    {"HT", GCORE_GUARD},    {"NR", GCORE_KEEP},     {"TR", GCORE_TOGGLE},
};

static int version_wanted;  // -V was given
static bool iilisted;       // a control statement has been listed (the list file is open)

// ---------------------------------------------------------------------------
// Before step 1: the standard descriptors and the signals of output.

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the run opens (the log, the list file, a data file) takes
// the place of a standard stream and receives what is meant for it.
// Returns false when one of them cannot be had.
bool ggstdfds() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one: those below it are open.
        int got = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (got != fd) return false;
    }
    return true;
}

// Does nothing: the write that raised the signal fails with its own error.
static void ggquiet(int) {}

// A write to a pipe whose reader has gone (SIGPIPE) or beyond the size
// limit of the process (SIGXFSZ) would end the run at once, without its
// summary and with output still in the buffers. Caught, the signal makes
// the write fail (EPIPE, EFBIG), which is an output's write error like any
// other. A caught signal is back to its default in the commands that SYSTEM
// starts, as they expect; an ignored one would not be.
void ggsignals() {
    struct sigaction quiet = {};
    quiet.sa_handler = ggquiet;
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGPIPE, &quiet, nullptr);
    sigaction(SIGXFSZ, &quiet, nullptr);
}

// ---------------------------------------------------------------------------
// The log file of -log.

static int gglogfd = -1;       // the log file, open but not written yet
static char *gglogtext;        // what the run logged meanwhile (open_memstream)
static size_t gglogsize;       // its length
static const char *gglogname;  // the name it was opened by

// Opens the log file of -log (created if need be, not inherited by the
// commands SYSTEM runs). It is not truncated yet: a statement not read yet
// may name it as an input. Until the control input has ended (gglogsettle)
// the log is kept in memory. False when the file cannot be opened.
static bool gglogopen(const char *name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    FILE *early = open_memstream(&gglogtext, &gglogsize);
    if (early == nullptr) {
        close(fd);
        return false;
    }
    gglogfd = fd;
    gglogname = name;
    cmlogfil = early;
    return true;
}

// gglogsettle: once every file the statements name is known (or the run
// ends before that, ending), the log file of -log is written: unless it is
// a file the run reads or writes under another name, it is truncated and
// receives what was logged so far, and the log goes on there. A clash
// leaves the log on standard error, says so there and, when the run goes
// on, is error 155.
void gglogsettle(bool ending) {
    if (gglogfd < 0) return;
    int fd = gglogfd;
    gglogfd = -1;
    fflush(cmlogfil);
    struct stat st;
    bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const char *other = plain ? vrkfsclash(&cmffcb, &st, nullptr, FS_WRITE) : nullptr;
    FILE *log = other == nullptr ? fdopen(fd, "w") : nullptr;
    if (log != nullptr && plain && ftruncate(fd, 0) != 0) {
        fclose(log);
        log = nullptr;
    }
    if (log == nullptr) {
        if (other == nullptr) other = "a file that cannot be written";
        close(fd);
        fwrite(gglogtext, 1, gglogsize, stderr);
        fprintf(stderr, "qvl208: log file %s not written: same file as %s.\n", gglogname, other);
    } else {
        fwrite(gglogtext, 1, gglogsize, log);
        fflush(log);
        vrkfsnote(fd, "the log", gglogname, FS_WRITE);
    }
    fclose(cmlogfil);
    free(gglogtext);
    gglogtext = nullptr;
    cmlogfil = log != nullptr ? log : stderr;
    if (log == nullptr && !ending) {
        seterr(ERR_OPTION);
        qvlerr();
    }
}

// ---------------------------------------------------------------------------
// Step 1: option arguments.

// Stores the value of a -ctl, -lst, -log or < option in *slot: blanks and
// "=" before it are skipped and it ends at the first "," or blank, which
// becomes a terminator. Error 155 when the slot is already set, the value
// is empty or the log file cannot be opened. Returns the text that follows
// the value after blanks and commas (a further argument), else null.
char *rdct(char *value, const char **slot) {
    while (*value == ' ' || *value == '=') ++value;
    char *end = value;
    while (*end && *end != ',' && *end != ' ') ++end;
    char *rest = nullptr;
    if (*end) {
        *end = '\0';
        rest = end + 1;
        while (*rest == ' ' || *rest == ',') ++rest;
        if (!*rest) rest = nullptr;
    }
    if (*slot || !*value) {
        seterr(ERR_OPTION);
        return nullptr;
    }
    *slot = value;
    if (slot == &cmlogfn && !gglogopen(ptlog(value))) seterr(ERR_OPTION);
    return rest;
}

// Returns the gcoresw bit of the -cor letter pair at pair, or 0.
static int ggcorbit(const char *pair) {
    for (auto &c : cor_pairs)
        if (pair[0] == c.pair[0] && pair[0] && pair[1] == c.pair[1]) return c.bit;
    return 0;
}

// Handles a -cor argument (arg past its blanks). Returns false when the
// letter pair is not known (the argument stays a plain one); otherwise sets
// the bit and the toggle number and sets *again to the text left after them.
static bool ggcor(char *arg, char **again) {
    int bit = ggcorbit(arg + OPT_LEN);
    if (!bit) return false;
    gcoresw |= bit;
    char *p = arg + COR_NUMBER;
    if (bit == GCORE_TOGGLE) {
        int number = 0;
        for (; *p == '=' || (*p >= '0' && *p <= '9'); ++p)
            if (*p != '=' && number <= (INT_MAX - 9) / 10) number = number * 10 + (*p - '0');
        if (gcoretog[0] == 0)
            gcoretog[0] = number;
        else
            gcoretog[1] = number;
    }
    *again = *p ? p : nullptr;
    return true;
}

// Returns the global a value option stores into and sets *optlen to the
// option's length, or null when arg is not a value option.
static const char **ggslot(const char *arg, int *optlen) {
    *optlen = OPT_LEN;
    if (strncmp(arg, "-ctl", 4) == 0) return &cmctlin;
    if (strncmp(arg, "-lst", 4) == 0) return &prtfnam;
    if (strncmp(arg, "-log", 4) == 0) return &cmlogfn;
    *optlen = OPT_SHORTLEN;
    if (arg[0] == '<' || static_cast<unsigned char>(arg[0]) == OPT_CTLALT) return &cmctlin;
    return nullptr;
}

// Examines argument i (and, for a value option without its value, the
// next one): a consumed argument becomes null, text left over from it
// takes its place and is examined again.
static void ggoptarg(int argc, char **argv, int i) {
    static char novalue[1];  // the value of an option that ends the arguments
    while (argv[i]) {
        char *arg = argv[i];
        while (*arg == ' ') ++arg;
        char *again = nullptr;
        int optlen = 0;
        const char **slot = nullptr;
        if (strncmp(arg, "-cor", 4) == 0) {
            if (!ggcor(arg, &again)) return;
        } else if ((slot = ggslot(arg, &optlen))) {
            char *value = arg + optlen;
            if (!*value) {
                value = novalue;
                if (i + 1 < argc && argv[i + 1]) {
                    value = argv[i + 1];
                    argv[i + 1] = nullptr;
                }
            }
            again = rdct(value, slot);
        } else {
            return;
        }
        argv[i] = again;
    }
}

// Takes every option argument out of argv (consumed ones become null), so
// an option is recognised wherever it stands.
void ggopts(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) ggoptarg(argc, argv, i);
}

// ---------------------------------------------------------------------------
// Step 2: the common work area and the defaults.

// ggsetup: obtains the common work area, points the sub-area globals into
// it and sets every default of the run.
void ggsetup(const char *argv0) {
    char *cmw = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
    cmwk = cmw + CM_WK_OFF;
    cmirec = cmw + CM_IREC_OFF;
    hd1 = cmw + CM_HD1_OFF;
    hd2 = cmw + CM_HD2_OFF;
    cmdate = cmw + CM_DATE_OFF;
    cmbanner = cmw + CM_BANNER_OFF;
    ux = cmw + CM_UX_OFF;
    cmfcb = cmw + CM_FCB_OFF;
    memset(ux, 0, UX_CLEAR);

    char title[sizeof hd1_title];  // the title with the platform and release filled in
    memcpy(title, hd1_title, sizeof title);
    memcpy(strstr(title, "ppp"), platform_id, sizeof platform_id - 1);
    memcpy(strstr(title, "n.nn"), version_stamp, RELEASE_LEN);
    memcpy(hd1, title, sizeof title - 1);
    hd1l = HD1_LEN;
    hd1o = 1;
    memset(hd2, '-', HD2_DASHES);
    hd2l = HD2_LEN;

    prtlmax = PAGE_DEPTH;
    prtwdat = DATA_WIDTH;
    prtwmax = PAGE_WIDTH;
    prreclen = RECLEN_COLUMN;
    cmdumpenc = DUMPENC_DEFAULT;
    cmcdwkl = CDWKL_DEFAULT;
    cmswpr2 = (cmswpr2 | PR2_LIST) & ~PR2_LOG;
    cmset4(ux + UX_RETCD, RC_START);
    ux[UX_FILL] = ' ';
    ux[UX_DFILL] = ' ';
    ux[UX_BANNER] = UXB_WRITE;
    ux[UX_FLAGS] = UXF_NORDW;
    cmset4(ux + UX_MAXLRECL, MAXLRECL_DEFAULT);

    atmake("");          // pointer 0: "@"
    atmake("\xD1\xFF");  // pointer 1: DIFF, under a name no statement can spell
    cmarg0 = argv0 ? argv0 : "";
    vrkdate(cmdate, nullptr, 0);
    cmtod = cmget4(cmdate + DATE_PACKTIME);
    if (isatty(STDIN_FILENO)) cmsw6 |= SW6_TTY;
}

// ---------------------------------------------------------------------------
// Step 3: the site-options file.

// The spellings of the OPTION keyword, the only statement of "quarvel.nam".
static const char option_words[] = "OPT,OPTION,OPTIONS";

// Reads "quarvel.nam": every line must be a complete OPTION statement.
// Returns false when the file was not found.
static bool ggnam() {
    FILE *nam = openinp('N');
    if (!nam) return false;
    int saved = cmerrnum;  // an option error of the command line waits for its report
    seterr(0);
    ux[UX_SEP] = static_cast<char>(SEP_NAM);
    cmargc = 0;
    while (char *line = getphys(nam)) {
        if (cmctltot++ > NAM_MAXLINE) break;
        memcpy(cmwk, line, strlen(line) + 1);
        qvltokn(cmwk, 0);
        TK *first = tokfu();
        if (!first) continue;
        if (strncmp(first->str, "/*", 2) == 0) break;
        // Only the OPTION keyword's own spellings make an OPTION statement:
        // any other line, whatever it begins with, is left unused.
        if (toktoto > 1 && tokt(option_words) != nullptr) {
            tokrest();
            qvlctla();
        }
        if (tokfu()) fprintf(cmlogfil, "Syntax err in quarvel.nam :%d\n", cmctltot);
    }
    fclose(nam);
    cmctltot = 0;
    if (cmerrnum == 0) cmerrnum = saved;
    if (gcoresw & GG_TRACE) fprintf(cmlogfil, "\n** eon **\n");
    if (static_cast<unsigned char>(ux[UX_SEP]) == SEP_NAM) ux[UX_SEP] = SEP_DEFAULT;
    return true;
}

// ---------------------------------------------------------------------------
// Step 4: the first control line from the command line.

// Appends text to the command-line line at *at, stopping before ARGS_LIMIT
// with the log message (once). Returns false when the text did not fit.
static bool ggput(int *at, const char *text, int len, bool *full) {
    if (*full) return false;
    if (*at + len >= ARGS_LIMIT) {
        fprintf(cmlogfil, "Args too long. Truncated.\n");
        *full = true;
        return false;
    }
    memcpy(cmirec + *at, text, len);
    *at += len;
    return true;
}

// Copies the arguments from the separator argument at argv[from] on, one
// blank between them, closing a quoted string left open by an argument.
static void ggcopystmts(int argc, char **argv, int from, int *at, bool *full) {
    char quote = 0;  // the quote of the string that is open, 0 = none
    bool first = true;
    for (int i = from; i < argc && !*full; ++i) {
        if (!argv[i]) continue;
        if (!first && !ggput(at, " ", 1, full)) return;
        first = false;
        char before = ' ';  // an argument starts as if after a blank
        for (const char *c = argv[i]; *c; before = *c++) {
            if (quote && *c == quote)
                quote = 0;
            else if (!quote && (*c == '\'' || *c == '"') && before == ' ')
                quote = *c;
            if (!ggput(at, c, 1, full)) return;
        }
        if (quote) {
            // The closing quote stands where the blank to the next argument would.
            if (!ggput(at, &quote, 1, full)) return;
            quote = 0;
            first = true;
        }
    }
}

// Does an argument look like an option although it is none (so that the
// log says it became a %n)? A negative number is a value, not a flag.
static bool ggflaglike(const char *arg) {
    if (arg[0] != '-' || arg[1] == '\0') return arg[0] == '-';
    for (const char *c = arg + 1; *c; ++c)
        if (!isdigit(static_cast<unsigned char>(*c)) && *c != '.' && *c != ',') return true;
    return false;
}

// Builds the first control line in cmirec from position 10: EQU %1 .. %9
// for the plain arguments, the statements after the separator argument and
// an INC of the control file. Sets *version when -V was given. Returns the
// line, or null when the program had no arguments.
char *ggcmdline(int argc, char **argv, int *version) {
    *version = 0;
    if (argc <= 1) return nullptr;
    char sep = ux[UX_SEP] ? ux[UX_SEP] : static_cast<char>(SEP_DEFAULT);
    int at = IREC_TEXT;
    bool full = false;
    int sepat = 0;  // index of the separator argument, 0 = none
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        if (ux[UX_SEP] && argv[i][0] == ux[UX_SEP]) {
            sepat = i;
            break;
        }
        if (strcmp(argv[i], "-V") == 0) {
            *version = 1;
            continue;
        }
        if (cmparmeq >= MAX_ARGEQU) continue;
        char head[16];
        int len = snprintf(head, sizeof head, "EQU %%%d   ", ++cmparmeq);
        if (ggflaglike(argv[i]))
            fprintf(cmlogfil, "qvl208: %s is not an option; taken as %%%d\n", argv[i], cmparmeq);
        ggput(&at, head, len, &full);
        ggput(&at, argv[i], static_cast<int>(strlen(argv[i])), &full);
        ggput(&at, &sep, 1, &full);
    }
    if (cmparmeq > 0 && !sepat) ggput(&at, &sep, 1, &full);
    if (sepat) ggcopystmts(argc, argv, sepat, &at, &full);
    if (cmctlin) {
        // The control file is included last; "/*" after it ends the input.
        // Statements are cut, if need be, to make room for the INC.
        int namelen = static_cast<int>(strlen(cmctlin));
        static const char inc_verb[] = "INC ";
        static const char inc_end[] = "/*";
        int inclen = static_cast<int>(sizeof inc_verb - 1) + namelen + 1 +
                     static_cast<int>(sizeof inc_end - 1);
        if (IREC_TEXT + inclen >= ARGS_LIMIT) {
            seterr(ERR_OPTION);  // a control file name longer than a line
        } else {
            if (at > IREC_TEXT && at + 1 + inclen >= ARGS_LIMIT) {
                if (!full) fprintf(cmlogfil, "Args too long. Truncated.\n");
                at = ARGS_LIMIT - 2 - inclen;
                if (at < IREC_TEXT) at = IREC_TEXT;
            }
            full = false;
            if (at > IREC_TEXT) ggput(&at, &sep, 1, &full);
            ggput(&at, inc_verb, sizeof inc_verb - 1, &full);
            ggput(&at, cmctlin, namelen, &full);
            ggput(&at, &sep, 1, &full);
            ggput(&at, inc_end, sizeof inc_end - 1, &full);
        }
    }
    cmirec[at] = '\n';
    cmirec[at + 1] = '\0';
    cmlrecl = at + 1 - IREC_TEXT;
    return cmirec + IREC_TEXT;
}

// ---------------------------------------------------------------------------
// Steps 5 and 6: banner and prompt.

// Builds the banner: the title from the heading, the start date and time,
// then the prompt.
void ggbanner() {
    memset(cmbanner, ' ', CM_BANNER_LEN);
    memcpy(cmbanner, hd1 + HD1_TITLE, BANNER_TITLE);
    memcpy(cmbanner + BANNER_TITLE, cmdate + DATE_TEXT, BANNER_DATE);
    memcpy(cmbanner + BANNER_TITLE + BANNER_DATE, prompt_text, sizeof prompt_text);
}

// Replaces the prompt of the banner by the build level line.
static void ggversion() {
    snprintf(cmbanner + BANNER_TITLE + BANNER_DATE,
             static_cast<int>(CM_BANNER_LEN) - BANNER_TITLE - BANNER_DATE,
             "\n          Build Level=%s (Latest change).\n", version_stamp + BUILD_AT);
}

// Shows the banner with the prompt when statements will be typed at a
// terminal, then cuts the banner after its title line.
void ggprompt(const char *line) {
    bool typed = (cmsw6 & SW6_TTY) && !cmctlin;
    if (typed && line) {
        size_t len = strlen(line);
        if (len && line[len - 1] == '\n') --len;
        char sep = ux[UX_SEP];
        if (len >= 3 && line[len - 3] == sep && line[len - 2] == '/' && line[len - 1] == '*')
            typed = false;
        if (len >= 2 && line[len - 2] == sep && line[len - 1] == 'e') typed = false;
    }
    if (typed) {
        fprintf(cmlogfil, "%s", cmbanner);
        ux[UX_BANNER] |= UXB_WRITTEN;
    }
    cmbanner[BANNER_TITLE + BANNER_DATE + 1] = '\0';
}

// ---------------------------------------------------------------------------
// Step 8: end of the control input and the phases.

// Runs the phases when no statement was in error.
static void ggphases() {
    tksave = nullptr;
    tkc = nullptr;
    // Every file the statements name is known now: the list file and the
    // log are written only when they are none of them.
    prtsettle(false);
    gglogsettle(false);
    if ((cmfiles & FILES_SUSP) && startsw == START_NONE) {
        // Reported at once so that the program is not executed.
        seterr(ERR_SUSP);
        qvlerr();
    }
    if (cmerrtot > 0) {
        qvlprt(cmirec, PT_SPACE, 1);
        seterr(ERR_NOEXEC);
        qvlerr();
        return;
    }
    if (cmswpr & SWPR_REPORT) {
        pageno = 0;
        prtlrem = 0;
    } else if (!(cmswpr & SWPR_NOCTL) && prtlmax - prtlrem > 3) {
        qvlprt(cmirec, PT_SPACE, 2);
    }
    if ((ux[UX_BANNER] & UXB_WRITE) && !(ux[UX_BANNER] & UXB_WRITTEN)) {
        fprintf(cmlogfil, "%s", cmbanner);
        ux[UX_BANNER] |= UXB_WRITTEN;
    }
    memset(cmirec, 0, CM_IREC_LEN);
    if ((cmfiles & FILES_CARD) && ffCARD) {
        // The lines after the control statements are the card file's records.
        ffCARD->strm = iic->file;
        if (iic->file == stdin && (cmsw6 & SW6_TTY)) ffCARD->ffstrm |= FSTRM_LINE;
    }
    cmset4(ux + UX_PD, prtlmax);
    cmset4(ux + UX_PW, prtwmax);
    cmset4(ux + UX_DW, prtwdat);
    bool trace = gcoresw & GG_TRACE;
    if (trace) fprintf(cmlogfil, "\n** AA **\n");
    if (qvlaa() == 0) {
        if (trace) fprintf(cmlogfil, "\n** SS **\n");
        qvlss();
    }
    if (trace) fprintf(cmlogfil, "\n** FF **\n");
    qvlff();
}

// Closes the log stream when it is a file of its own.
static void ggcloselog() {
    gglogsettle(true);
    fflush(stdout);
    if (cmlogfil && cmlogfil != stderr) fclose(cmlogfil);
    cmlogfil = stderr;
    fflush(stderr);
}

// ggexit: see qvlgg.h. A failure met while ending (a file that cannot be
// written, the list file) ends the process at once with the first status.
void ggexit(int status) {
    static bool ending = false;
    if (!ending) {
        ending = true;
        vrkfio_end(&cmffcb);
        prtend();
        gglogsettle(true);
    }
    fflush(stdout);
    if (cmlogfil != nullptr) fflush(cmlogfil);
    fflush(stderr);
    std::exit(status);
}

// The exit status of a return code: codes the shell cannot see unchanged
// (above 255, or negative) become 255, so a failing run never looks like
// a successful one.
int ggstatus(int retcd) {
    return (retcd < 0 || retcd > RC_MAXSTATUS) ? RC_MAXSTATUS : retcd;
}

// ---------------------------------------------------------------------------
// Help and version.

// The usage text of --help, in the order a new user needs it; the return
// codes follow from their table, the places of the guide and the manual
// page from the program's directory.
static const char *const usage_text[] = {
    "Usage: qvl208 [OPTION]... [ARGUMENT]... [! STATEMENT...]",
    "Selects, copies, changes and prints the records of data files under the",
    "control of statements: READ, IF, WRITE, PRINT, MOVE, ADD, ...",
    "",
    "Forms of a command line:",
    "  qvl208 -ctl job.ctl              the statements of the control file job.ctl",
    "  qvl208 < job.ctl                 the statements from standard input",
    "  qvl208 A B -ctl job.ctl          A and B stand for %1 and %2 in the statements",
    "  qvl208 '!' READ in.dat '!' PRINT statements after the separator \"!\"",
    "",
    "Options:",
    "  -ctl FILE   read the statements from FILE (also <FILE)",
    "  -lst FILE   write the list file to FILE; STDOUT or STDERR for a stream",
    "  -log FILE   write the log to FILE instead of standard error",
    "  -corXX      storage checks and traces (XX: M1, M2, A4, HT, NR, TR)",
    "  -V          show the banner with the build level on the log",
    "  -part O,L   read only bytes O to O+L-1 of the first input file",
    "  --part-check  say whether the job can be cut into parts; run nothing",
    "  -partdir DIR, -partsum FILE, --part-input  steps of qvlpar's split runs",
    "  --version   print the version and build level",
    "  --help, -h  print this help",
    "Up to nine other arguments before the separator become %1 to %9.",
    "",
    "The list file QUAR.LST (or $QVLLST, or -lst) in the current directory",
    "holds the statements, printed records, messages and a summary of every",
    "statement and file. The log (standard error) gets the banner, the first",
    "message and, when the run fails, its return code and what it means.",
    "",
    "Return codes (the exit status):",
};

// Prints the usage text on standard output.
static void ggusage() {
    for (const char *line : usage_text) puts(line);
    const ERRRC *e = errrctab;
    for (; e->rc >= 0; ++e) printf("  %5d  %s\n", e->rc, e->meaning);
    printf("  other  %s\n", e->meaning);
    char dir[PATH_MAX];
    ggprogdir(dir, sizeof dir);
    printf("\nUser guide:  %sdoc/guide.md\n", dir);
    printf("Manual page: man -l %sman/man1/qvl208.1\n", dir);
}

// gginfo: with --help (or -h as the only argument) prints the usage, with
// --version the version and build level, on standard output; returns 1
// then (the run ends with 0: no statement is read, no list file made), else
// 0. Arguments from the separator argument on are statements, not options.
int gginfo(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!arg || arg[0] == SEP_DEFAULT) break;
        if (strcmp(arg, "--help") == 0 || (argc == 2 && strcmp(arg, "-h") == 0)) {
            ggusage();
            return 1;
        }
        if (strcmp(arg, "--version") == 0) {
            printf("qvl208 (QUARVEL) %.*s, build level %s\n", RELEASE_LEN, version_stamp,
                   version_stamp + BUILD_AT);
            return 1;
        }
    }
    return 0;
}

// The whole run. Returns the exit status: RETCD, 0 for -V, 56 without the
// site-options file.
int qvlgg(int argc, char **argv) {
    if (!ggstdfds()) return RC_NOSTDFD;
    ggsignals();
    cmlogfil = stderr;
    cmarg0 = argc > 0 && argv[0] ? argv[0] : "";
    if (gginfo(argc, argv)) {
        fflush(stdout);
        return 0;
    }
    ptopts(argc, argv);
    ggopts(argc, argv);
    ggsetup(argc > 0 ? argv[0] : nullptr);
    if (!ggnam()) {
        errrcline(cmlogfil, RC_NONAM, nullptr);
        ggcloselog();
        return RC_NONAM;
    }
    msgopen();
    cmargc = argc;
    cmparms = cmparmsnone;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) {
            cmparms = argv[i];
            break;
        }
    char *line = ggcmdline(argc, argv, &version_wanted);
    ggbanner();
    if (version_wanted) {
        ggversion();
        fprintf(cmlogfil, "%s", cmbanner);
        ggcloselog();
        return 0;
    }
    prtdeferlist();
    ggprompt(line);
    iic = iimake(nullptr, 0);
    qvlerr();
    cmselid = 1;
    qvlctlin(line);
    if (!ptphases()) ggphases();
    qvlprt(cmirec, PT_CLOSE, 0);
    // A part's code is not the job's: the joining run tells that.
    if (!ptpart()) errrcline(cmlogfil, cmretcd(), prtlistname());
    ggcloselog();
    ptrecord();
    return ggstatus(cmretcd());
}

// ---------------------------------------------------------------------------
// Control-statement input.

// Reads one logical line into cmirec from position 10: continuation lines
// (ending in a backslash) are joined, CR LF becomes LF, a lone control-Z
// is skipped, and the text always ends with a newline. A line longer than
// the read area comes back in pieces. Sets cmlrecl; null at end of file.
char *getphys(FILE *stream) {
    char *const text = cmirec + IREC_TEXT;
    cmlrecl = 0;
    if (!stream) return nullptr;
    int room = LINE_ROOM;
    for (;;) {
        char *piece = text + cmlrecl;
        if (!fgets(piece, room, stream)) break;
        int len = static_cast<int>(strlen(piece));
        if (len == 1 && (piece[0] == CHAR_CTLZ || piece[0] == CHAR_FS)) continue;
        if (len >= 2 && piece[len - 2] == '\r' && piece[len - 1] == '\n') {
            piece[len - 2] = '\n';
            piece[--len] = '\0';
        }
        cmlrecl += len;
        room -= len;
        if (len >= 2 && piece[len - 2] == '\\' && piece[len - 1] == '\n') {
            ++cmctltot;
            cmlrecl -= 2;
            text[cmlrecl] = '\0';
            if (room > 2) {
                room += 2;
                continue;
            }
        }
        break;
    }
    if (cmlrecl == 0) return nullptr;
    if (text[cmlrecl - 1] != '\n') {
        text[cmlrecl++] = '\n';
        text[cmlrecl] = '\0';
    }
    if (cmlrecl >= 2 && text[cmlrecl - 2] == '\r') {
        text[cmlrecl - 2] = '\n';
        text[--cmlrecl] = '\0';
    }
    return text;
}

static bool iinofd;  // an open of a site file failed for want of a descriptor

// Opens path for reading when it names something other than a directory.
// The file is noted as read by the run (what says which it is: "the site
// file"), so that no file the run writes is it.
static FILE *iiopen(const char *path, const char *what) {
    FILE *f = fopen(path, "r");
    if (!f && (errno == EMFILE || errno == ENFILE)) iinofd = true;
    if (!f) return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    vrkfsnote(fileno(f), what, path, FS_READ);
    return f;
}

// Tries dir (dirlen characters) joined with name. A directory too long to
// be joined is not tried: a shorter name would be another file.
static FILE *iitry(const char *dir, size_t dirlen, const char *name) {
    char full[PATH_MAX];
    size_t namelen = strlen(name);
    bool slash = dirlen > 0 && dir[dirlen - 1] != '/';
    if (dirlen + 1 + namelen + 1 > sizeof full) return nullptr;
    memcpy(full, dir, dirlen);
    size_t at = dirlen;
    if (slash) full[at++] = '/';
    memcpy(full + at, name, namelen + 1);
    return iiopen(full, "the site file");
}

// ggprogdir: the real directory of the running program, with a final "/",
// into dir (capacity cap); the empty text when it cannot be found. Argument
// 0 is followed through symbolic links when it holds a path; a program
// found along PATH (argument 0 without "/") is asked of the system.
const char *ggprogdir(char *dir, size_t cap) {
    dir[0] = '\0';
    char real[PATH_MAX];
    bool found = false;
    if (cmarg0 && strchr(cmarg0, '/')) {
        found = realpath(cmarg0, real) != nullptr;
    } else {
        ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
        if (n > 0) {
            real[n] = '\0';
            found = true;
        }
    }
    const char *slash = found ? strrchr(real, '/') : nullptr;
    size_t len = slash ? static_cast<size_t>(slash - real) + 1 : 0;
    if (len == 0 || len + 1 > cap) return dir;
    memcpy(dir, real, len);
    dir[len] = '\0';
    return dir;
}

// Opens "quarvel.nam" (kind 'N') or "quarvel.msg" (any other kind) from the
// current directory, the directory of argument 0, the program's real
// directory (so an installed program called through a link finds its
// files) or a PATH directory. Null, with a message on the log, when none
// holds it, or when no descriptor was left to open it.
FILE *openinp(int kind) {
    const char *name = kind == 'N' ? nam_name : msg_name;
    iinofd = false;
    FILE *f = iiopen(name, "the site file");
    if (f) return f;
    const char *slash = cmarg0 ? strrchr(cmarg0, '/') : nullptr;
    if (slash && (f = iitry(cmarg0, slash - cmarg0 + 1, name))) return f;
    char progdir[PATH_MAX];
    size_t dirlen = strlen(ggprogdir(progdir, sizeof progdir));
    bool same = slash && dirlen == static_cast<size_t>(slash - cmarg0) + 1 &&
                memcmp(progdir, cmarg0, dirlen) == 0;
    if (dirlen > 0 && !same && (f = iitry(progdir, dirlen, name))) return f;
    const char *path = getenv("PATH");
    while (path && *path) {
        const char *end = strchr(path, ':');
        size_t len = end ? static_cast<size_t>(end - path) : strlen(path);
        if (len > static_cast<size_t>(PATH_ENTRY_MAX))
            fprintf(cmlogfil, "\n       Path entry > %d bytes has been ignored: %.*s",
                    PATH_ENTRY_MAX, PATH_ENTRY_MAX + 1, path);
        else if ((f = len ? iitry(path, len, name) : iiopen(name, "the site file")))
            return f;
        if (!end) break;
        path = end + 1;
    }
    if (iinofd)
        fprintf(cmlogfil, "Error: %s cannot be opened: no file descriptor is left.\n", name);
    else
        fprintf(cmlogfil, "Error: %s file not found.\n", name);
    return nullptr;
}

// Makes the source for the file name (length characters, not terminated),
// or for standard input when name is null, and links it after iic; a record
// left by an earlier INC at this depth is reused. Error 156 when the file
// cannot be opened. The new source is also left in iiw.
II *iimake(const char *name, int length) {
    II *w = iic ? iic->next : nullptr;
    if (w) {
        if (w->file && w->file != stdin) fclose(w->file);
        w->file = nullptr;
        vrkgcorf(&w->rest, "iibuf");
        w->restlen = 0;
        vrkgcorf(&w->name, "iifn");
    } else {
        w = static_cast<II *>(vrkgcore(sizeof(II), 0, "ii"));
        w->prev = iic;
        if (iic)
            iic->next = w;
        else
            ii1 = w;
    }
    iiw = w;
    if (!name) {
        static const char stdin_name[] = "stdin";
        w->name = static_cast<char *>(vrkgcore(sizeof stdin_name, 0, "iifn"));
        memcpy(w->name, stdin_name, sizeof stdin_name);
        w->file = stdin;
        vrkfsnote(STDIN_FILENO, "the control input", stdin_name, FS_READ);
        return w;
    }
    if (length < 0) length = 0;
    w->name = static_cast<char *>(vrkgcore(length + 1, 0, "iifn"));
    memcpy(w->name, name, length);
    if (length > 0 && w->name[length - 1] == '\n') w->name[--length] = '\0';
    if (length > 0 && w->name[length - 1] == '\r') w->name[--length] = '\0';
    for (char *c = w->name; *c; ++c)
        if (*c == '\\') *c = '/';
    if (length > 1 && w->name[1] == ':') w->name[1] = '/';
    if (length > 0) w->file = iiopen(w->name, "the control file");
    if (!w->file) seterr(ERR_INC);
    return w;
}

// The INC and INCLUDE statements: opens the file named by the next token,
// spelled as written in the line (or as substituted by an EQU name). The
// input loop switches to it once the statement has been listed.
// The INC files open now, one inside the other (standard input not
// counted).
static int incdepth() {
    int depth = 0;
    for (const II *s = iic; s != nullptr && s != ii1; s = s->prev) ++depth;
    return depth;
}

// The deepest nesting of INC files: INC_MAXDEPTH, or fewer where the process
// may open so few files that the nested ones would leave no descriptors for
// the rest of the run (the list and log files, the data files).
static int incmax() {
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return INC_MAXDEPTH;
    if (files.rlim_cur >= static_cast<rlim_t>(INC_MAXDEPTH + INC_FDSPARE)) return INC_MAXDEPTH;
    return files.rlim_cur > INC_FDSPARE ? static_cast<int>(files.rlim_cur - INC_FDSPARE) : 1;
}

void inc_rtn() {
    TK *tk = tokdata();
    // A file that includes itself (or a ring of them) stops at the deepest
    // nesting with the INC's own error, like a file that cannot be opened.
    if (!tk || incdepth() >= incmax()) {
        seterr(ERR_INC);
        return;
    }
    const char *name = tk->str;
    if ((tk->flags & TKF_WORD) && !(tk->flags & TKF_INSERTED) && tk->pos) name = tk->pos;
    iimake(name, tk->len);
    if (cmerrnum == 0) {
        tkc = tk;
        tokdel();
        cmsw4 |= SW4_INC;
    }
}

// The next line of control input from the current source; at the end of
// an included file, the rest of the line that held its INC statement, or
// the next line of the including source. Null at the end of the input.
static char *iinext() {
    char *const text = cmirec + IREC_TEXT;
    for (;;) {
        if (char *line = getphys(iic->file)) {
            ++cmctltot;
            return line;
        }
        if (!iic->prev) return nullptr;
        if (iic->file && iic->file != stdin) fclose(iic->file);
        iic->file = nullptr;
        iic = iic->prev;
        if (iic->rest) {
            memcpy(text, iic->rest, iic->restlen + 1);
            cmlrecl = iic->restlen;
            vrkgcorf(&iic->rest, "iibuf");
            iic->restlen = 0;
            ++cmctltot;
            return text;
        }
    }
}

// True when text holds nothing but blanks and line ends.
static bool iiblank(const char *text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\n' && *text != '\r' && *text != '\t') return false;
    return true;
}

// Attaches a ">" comment of the statement to its node.
static void iicomment() {
    if (!tkcmnt || !cnlast || tkcmnt->len < 2 || tkcmnt->str[1] != '>') return;
    int len = tkcmnt->len - 2;
    char *text = static_cast<char *>(vrkgcore(len + 1, 0, "cmnt"));
    memcpy(text, tkcmnt->str + 2, len);
    cnlast->cncmnt = text;
}

// Keeps the rest of the line after an INC statement for when the included
// file is exhausted, and makes the included file the current source.
static void iiswitch(const char *rest) {
    vrkgcorf(&iic->rest, "iibuf");
    iic->restlen = 0;
    if (rest && !iiblank(rest)) {
        int len = static_cast<int>(strlen(rest));
        iic->rest = static_cast<char *>(vrkgcore(len + 1, -1, "iibuf"));
        memcpy(iic->rest, rest, len + 1);
        iic->restlen = len;
    }
    iic = iic->next;
    cmsw4 &= ~SW4_INC;
}

// The control-input loop: cuts each line into statements at the separator,
// tokenises, analyses, lists and reports each one, follows INC statements,
// and stops at "/*", at the end of the input, after END, CANCEL or QUIT, or
// when more than 9 errors have been reported. line is the command-line line
// or null. The current source's stream is left open for in-stream data.
void qvlctlin(char *line) {
    char *const text = cmirec + IREC_TEXT;
    const int textroom = IREC_STOP - IREC_TEXT;  // bytes of the print image's text area
    char *buf = line;
    cmirec[IREC_STOP] = 0;
    while (cmirec[IREC_STOP] == 0 && lasttype != CN1_STOPINPUT) {
        if (!buf && !(buf = iinext())) break;
        // cmwk mirrors the print image column for column, so token positions
        // found in cmwk point at the same text in cmirec.
        size_t linelen = strnlen(text, textroom);
        memcpy(cmwk, text, linelen);
        cmwk[linelen] = '\0';
        char *stmt = cmwk + (buf - text);
        if (stmt[0] == '/' && stmt[1] == '*') break;
        if (stmt[0] == '.' && stmt[1] == '/') stmt += 2;
        seterr(0);
        char *after = qvltokn(stmt, static_cast<unsigned char>(ux[UX_SEP]));
        char *rest = after ? text + (after - cmwk) : nullptr;
        char saved = 0;
        if (rest) {  // list the statement without what follows its separator
            rest[-1] = '\n';
            saved = rest[0];
            rest[0] = '\0';
        }
        int selid = qvlctla();
        if (tokfu()) seterr(ERR_UNUSED);
        if (cmerrnum) cmswpr &= ~SWPR_NOCTL;
        bool generated = (cmsw4 & SW4_INC) && cmctltot == 0 && cmctlin;
        if (!(cmswpr & SWPR_NOCTL) && !generated) {
            if (!iilisted) {
                qvlprt(cmirec, PT_SPACE, 1);
                iilisted = true;
            }
            qvlprt(cmirec, PT_STMT, selid);
        }
        if (selid > 0) iicomment();
        if (rest) rest[0] = saved;
        if (qvlerr() > MAX_ERRORS) {
            cmirec[IREC_STOP] = static_cast<char>(0xff);
            break;
        }
        if (cmsw4 & SW4_INC) {
            iiswitch(rest);
            buf = nullptr;
            continue;
        }
        if (!rest || iiblank(rest)) {
            buf = nullptr;
            continue;
        }
        if (rest[0] == '/' && rest[1] == '*') break;
        if (cmctltot == 0) {
            memmove(text, rest, strlen(rest) + 1);
            cmlrecl = static_cast<int>(strlen(text));
            buf = text;
        } else {
            memset(text, ' ', rest - text);
            buf = rest;
        }
    }
}
