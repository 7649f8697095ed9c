#pragma once

#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/common/VTextFile.h"

// A BRD file: record lines of thirteen fields, in any order, no header and
// no comments:
//   frame node P x y z Q qx qy qz qw seconds microseconds
// "P" and "Q" are single upper-case characters; the number after them may
// follow without a blank. Fields after the thirteenth are ignored.
class VQmtFileAscension : public VTextFile
{
public:
    VQmtFileAscension();

    // The next record (with first, the first one after rewinding). False when
    // no line is left or the line breaks the layout (IsEndOfFile tells which);
    // the outputs may then hold part of the line. A time that is not a number
    // or lies beyond maxSeconds breaks the layout.
    bool ReadLine(int& frame, int& node, VQmtVector4& position, VQmtQuaternion& rotation, VTime& time, bool first,
                  double maxSeconds);
    // One record line; false when it could not be printed.
    bool PrintLine(int frame, int node, const VQmtVector4& position, const VQmtQuaternion& rotation, VTime time);
};
