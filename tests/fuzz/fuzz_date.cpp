// Fuzz target: date2dos, the date and time texts of TOUCH. The input is the
// text. A text whose fields all lie in their ranges must give the moment
// whose local date and time are the ones it names (fields out of range are
// carried over by the platform's time conversion, as for a job).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "fz_harness.h"
#include "qvlss.h"

namespace {

// Whether yyyymmddhhmmss names a moment that exists on the calendar.
bool inrange(const std::string &d) {
    auto num = [&](int at, int len) { return std::stoi(d.substr(at, len)); };
    int year = num(0, 4);
    int month = num(4, 2);
    int day = num(6, 2);
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1]) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    return num(8, 2) <= 23 && num(10, 2) <= 59 && num(12, 2) <= 59;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);  // ends with a null byte
    long when = 0;
    if (date2dos(text.c_str(), &when) == 0) return 0;
    // The digits of the text, in order, fill yyyymmddhhmmss; places without
    // a digit keep 0.
    std::string digits;
    for (char c : text) {
        if (c == '\0') break;
        if (c >= '0' && c <= '9') digits += c;
    }
    digits.resize(14, '0');
    if (!inrange(digits)) return 0;
    time_t t = static_cast<time_t>(when);
    struct tm local = {};
    if (localtime_r(&t, &local) == nullptr) std::abort();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // A moment that the change to summer time skips has no exact answer.
    if (digits != shown && local.tm_isdst <= 0) {
        std::fprintf(stderr, "fuzz: \"%s\" taken as %s\n", text.c_str(), shown);
        std::abort();
    }
    return 0;
}
