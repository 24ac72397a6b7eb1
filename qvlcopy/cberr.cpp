// qvlcopy errors: the first error of a run, with the copybook line it
// belongs to. Only the first is kept: later steps stop at it, and one
// precise message is more use than a cascade.
#include <cstdarg>
#include <cstdio>

#include "cb.h"

CBERROR cberror;                   // the first error of the run
std::vector<std::string> cbfiles;  // names of the files read, indexed by CBWHERE::file

bool cbfail(CBWHERE at, const char *fmt, ...) {
    if (cberror.set) return false;
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    cberror.set = true;
    cberror.at = at;
    cberror.text = buf;
    return false;
}

std::string cberrtext() {
    if (!cberror.set) return "";
    const CBWHERE &at = cberror.at;
    if (at.file < 0 || at.file >= static_cast<int>(cbfiles.size())) return cberror.text;
    // Appended piece by piece: g++ 12 warns wrongly (-Wrestrict) about
    // "text" + std::string at -O3.
    std::string place = cbfiles[at.file];
    if (at.line > 0) place.append(":").append(std::to_string(at.line));
    place.append(": ").append(cberror.text);
    return place;
}

void cbreset() {
    cberror = CBERROR{};
    cbfiles.clear();
}
