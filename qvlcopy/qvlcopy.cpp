// qvlcopy COPYBOOK [--at POSITION] [--prefix TEXT] [--free] [--ebcdic]
//
// Writes on standard output the EQU statements that name the fields of a
// COBOL copybook, for qvl208 jobs to include with INC. Everything is worked
// out before anything is written: on an error nothing reaches standard
// output, and standard error names the copybook line.
// Exit status: 0 written, 1 an error in the copybook (or the output could
// not be written), 2 a wrong command line.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cb.h"

namespace {

enum : int {
    RC_OK = 0,
    RC_COPYBOOK = 1,
    RC_USAGE = 2,
};

const char cbusagetext[] =
    "usage: qvlcopy COPYBOOK [--at POSITION] [--prefix TEXT] [--free] [--ebcdic]\n"
    "  Writes one EQU statement for each item of the COBOL copybook, for INC.\n"
    "  --at POSITION  position of the record's first byte (1 by default)\n"
    "  --prefix TEXT  put in front of every name\n"
    "  --free         the copybook is in free form (fixed form by default)\n"
    "  --ebcdic       the data is EBCDIC: character values of 88 levels are compared in EBCDIC\n";

int cbusage(const char *why) {
    std::fprintf(stderr, "qvlcopy: %s\n%s", why, cbusagetext);
    return RC_USAGE;
}

// A position: decimal digits, 1 to the last position qvl208 addresses.
bool cbposition(const std::string &s, int64_t *value) {
    if (s.empty() || s.size() > 10) return false;
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > CB_MAXPOS) return false;
    *value = n;
    return true;
}

// A prefix: a letter, then letters, digits, hyphens and underscores, made
// upper case as the control language reads names.
bool cbprefix(const std::string &s, std::string *out) {
    if (s.empty() || s.size() > CB_MAXPREFIX || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    std::string u;
    for (char c : s) {
        unsigned char b = static_cast<unsigned char>(c);
        if (!std::isalnum(b) && c != '-' && c != '_') return false;
        u += static_cast<char>(std::toupper(b));
    }
    *out = u;
    return true;
}

// The value of option `name`: "--name=value" or "--name value".
bool cboptvalue(int argc, char **argv, int *i, const char *name, std::string *value) {
    std::string arg = argv[*i];
    std::string eq = std::string(name) + "=";
    if (arg.compare(0, eq.size(), eq) == 0) {
        *value = arg.substr(eq.size());
        return true;
    }
    if (arg != name) return false;
    if (*i + 1 >= argc) return false;
    *value = argv[++*i];
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    CBOPTS opts{1, "", false, ""};
    CB_FORM form = CBF_FIXED;
    std::string path;
    bool onlyfiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (onlyfiles || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!path.empty()) return cbusage("give one copybook");
            path = arg;
        } else if (arg == "--") {
            onlyfiles = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(cbusagetext, stdout);
            return RC_OK;
        } else if (arg == "--free") {
            form = CBF_FREE;
        } else if (arg == "--ebcdic") {
            opts.ebcdic = true;
        } else if (arg.compare(0, 4, "--at") == 0 && (arg.size() == 4 || arg[4] == '=')) {
            if (!cboptvalue(argc, argv, &i, "--at", &value) || !cbposition(value, &opts.at))
                return cbusage("--at needs a position from 1 to 2147483647");
        } else if (arg.compare(0, 8, "--prefix") == 0 && (arg.size() == 8 || arg[8] == '=')) {
            if (!cboptvalue(argc, argv, &i, "--prefix", &value) || !cbprefix(value, &opts.prefix))
                return cbusage("--prefix needs a letter, then up to 29 letters, digits, - and _");
        } else {
            return cbusage(("unknown option " + arg).c_str());
        }
    }
    if (path.empty()) return cbusage("give a copybook");
    size_t slash = path.rfind('/');
    opts.source = slash == std::string::npos ? path : path.substr(slash + 1);

    std::vector<CBTOKEN> toks;
    std::string out;
    if (!cbload(path, form, toks) || !cbequfile(toks, opts, out)) {
        std::fprintf(stderr, "qvlcopy: %s\n", cberrtext().c_str());
        return RC_COPYBOOK;
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "qvlcopy: cannot write the names: %s\n", std::strerror(errno));
        return RC_COPYBOOK;
    }
    return RC_OK;
}
