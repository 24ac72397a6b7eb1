// Selection phase.
// Placeholder until the phase is built: runs no cycle; a run that gets here
// compiled cleanly, so its return code becomes 0.
#include "qvlcm.h"

int qvlss() {
    cmset4(ux + UX_RETCD, 0);
    return 0;
}
