#pragma once

#include "vqmtio/motion/VTextFile.h"

// A MOV channel table: one line a frame, numbers only, no header. Column 0
// is the frame's time in seconds; the next columns hold, node after node,
// x, y and z of each channel that is on (translation, rotation in degrees,
// scaling). The first significant line fixes the column count.
class VQmtFileTidevaneMov : public VTextFile
{
public:
    VQmtFileTidevaneMov();

    // The numbers on the first significant line; false when there is none or
    // it holds anything else.
    bool GetColumnCount(int& columns);
    // The next significant line (with first, the first one) into count
    // values; from the first field that is no number on, and past the line's
    // end, the values are 0. False, the row untouched, when no line is left.
    bool ReadRow(double* row, int count, bool first);
};
