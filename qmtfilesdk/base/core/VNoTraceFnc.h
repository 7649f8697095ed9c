#pragma once

// The library's formatted trace function for traces that are switched off:
// it accepts a printf-style format and discards everything.
void VNoTraceFnc(const char* format, ...);
