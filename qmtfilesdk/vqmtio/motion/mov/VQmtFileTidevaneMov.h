#pragma once

#include "vqmtio/motion/common/VTextFile.h"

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
    // values. False when no line is left, and false with the reason and the
    // line in GetReadError when the line holds other than count numbers: a
    // row cut short (a file cut in the middle) is no row of zeros.
    bool ReadRow(double* row, int count, bool first);
};
