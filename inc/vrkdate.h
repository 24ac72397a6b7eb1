// The date block: the start date and time in several text and binary forms.
#pragma once

#include <ctime>

enum : int { DATE_BLOCK_LEN = 112 };

// Fills the 112-byte block from the clock (kind 0, text null); returns the
// four-digit year. Any other kind leaves the block alone and returns 0.
int vrkdate(char *block, char *text, int kind);
// The same for a given moment, so the layout can be checked on fixed times.
int vrkdatet(char *block, time_t when);
