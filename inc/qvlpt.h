// Runs over one part of the primary input, and what joins such runs into
// the result of one run: the options -part, -partdir, -partsum, --part-check
// and --part-input, the splittable check, the record a part run leaves, and
// the joined summary.
#pragma once

#include <cstdint>

struct FFREC;

// Bits of ptmode: what the options asked for.
enum : int {
    PTM_PART = 0x01,   // -part OFFSET,LENGTH: read only that range of the first input file
    PTM_DIR = 0x02,    // -partdir DIR: write the outputs, the list and the record there
    PTM_SUM = 0x04,    // -partsum FILE: print the joined summary of the part records in FILE
    PTM_CHECK = 0x08,  // --part-check: say whether the job can be split, run nothing
    PTM_INPUT = 0x10,  // --part-input: with --part-check, also describe the first input file
};

extern int ptmode;         // PTM_... bits
extern int64_t ptoff;      // -part: offset of the range
extern int64_t ptlen;      // -part: its length
extern const char *ptdir;  // -partdir: the part's own directory, or null
extern int ptrcsel;        // the return code before the finish phase's own rules (qvlff)

// Takes the part options out of argv (consumed arguments become null), so
// that the driver's option and statement handling never sees them.
void ptopts(int argc, char **argv);

// The name the list file is opened by, for the name the run would use.
const char *ptlist(const char *name);
// The name the -log file is opened by, for the name given.
const char *ptlog(const char *name);

// Sets the range of -part on the primary input before it is opened. Returns
// 0, or error 157 (recorded) when -part was given to a job without input.
int ptinput(FFREC *input);

// Runs the --part-check or -partsum phases in place of the usual ones.
// Returns false when the run is an ordinary one (or a part).
bool ptphases();

// Is this run one part of a job (-partdir without --part-check, -partsum)?
bool ptpart();

// Writes the record of a part run into its directory (after everything else
// of the run is written), when -partdir was given.
void ptrecord();

// The reason the compiled and linked program cannot be split, or null when
// it can (every file completed by geomset). For tests and --part-check.
const char *ptwhy();
