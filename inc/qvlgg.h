// The run driver: the life of one run of qvl208.
#pragma once

#include <cstddef>

int qvlgg(int argc, char **argv);  // the whole run; returns the exit status

// ggexit: ends the process with `status` at once, from wherever the run is
// (a logic error, a failure of the list file): every record handed to an
// output file is put on its file first, as a normal end does, then the list
// file and the log are closed as they stand. The one way a run ends early.
[[noreturn]] void ggexit(int status);

// Steps of the driver, callable on their own so they can be checked apart.
bool ggstdfds();                // /dev/null on each closed standard descriptor; false when it fails
void ggsignals();               // SIGPIPE and SIGXFSZ make writes fail instead of ending the run
void gglogsettle(bool ending);  // writes the log file of -log once the run's files are known
char *rdct(char *value, const char **slot);  // stores an option value; returns text left over
void ggopts(int argc, char **argv);          // takes the option arguments out of argv
void ggsetup(const char *argv0);             // the common work area and the run's defaults
char *ggcmdline(int argc, char **argv, int *version);  // builds the first control line
int ggstatus(int retcd);                               // the exit status for a return code
void ggbanner();                                       // builds the banner with its prompt
void ggprompt(const char *line);  // shows it when statements will be typed, then cuts it
const char *ggprogdir(char *dir, size_t cap);  // the program's real directory, with "/"
int gginfo(int argc, char **argv);             // --help or --version: prints it, returns 1
