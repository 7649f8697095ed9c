/*
 * Reads and prints one motion record per text line. ReadLine takes the fields strictly from left
 * to right and gives up at the first that does not fit, while PrintLine writes the same thirteen
 * fields separated by tabs.
 */
#include "vqmtio/motion/brd/VQmtFileAscension.h"

#include <cmath>

VQmtFileAscension::VQmtFileAscension() : VTextFile("BRD", " \t\r\n", "", true, false) {}

bool VQmtFileAscension::ReadLine(int& frame, int& node, VQmtVector4& position, VQmtQuaternion& rotation, VTime& time,
                                 bool first, double maxSeconds)
{
    if (!(first ? FirstLine() : NextLine()))
        return false;
    char c = '\0';
    if (!GetInteger(frame) || !GetInteger(node))
        return false;
    // "P": the position.
    if (!GetChar(c) || c != 'P')
        return false;
    for (int k = 0; k < 3; ++k) {
        if (!GetDouble(position[k]))
            return false;
    }
    // "Q": the rotation quaternion, scalar last.
    if (!GetChar(c) || c != 'Q')
        return false;
    for (int k = 0; k < 4; ++k) {
        if (!GetDouble(rotation[k]))
            return false;
    }
    double seconds = 0.0;
    double microseconds = 0.0;
    if (!GetDouble(seconds) || !GetDouble(microseconds))
        return false;
    const double total = seconds + microseconds / 1000000.0;
    // The tests are negated so that a NaN, for which no comparison holds, is refused too. They
    // come before SetSecondDouble, which thus gets bounded seconds.
    if (!(std::fabs(seconds) < maxSeconds) || !(std::fabs(total) < maxSeconds))
        return false;
    // The two parts are converted apart and added as VTime: with large seconds, a double sum would
    // round off the last digits of the microseconds.
    VTime whole;
    whole.SetSecondDouble(seconds);
    VTime fraction;
    fraction.SetSecondDouble(microseconds / 1000000.0);
    time = whole + fraction;
    return true;
}

bool VQmtFileAscension::PrintLine(int frame, int node, const VQmtVector4& position, const VQmtQuaternion& rotation,
                                  VTime time)
{
    // Whole seconds truncated toward zero; the rest in microseconds, of the
    // same sign.
    const long long whole = time.Get() / VTime::kTicksPerSecond;
    // For -1.25 seconds whole is -1 and rest -0.25, printed as -1 and -250000; ReadLine adds them
    // back to -1.25.
    const VTime rest = time - VTime(whole * VTime::kTicksPerSecond);
    return Print(0, "%d\t%d\tP\t%g\t%g\t%g\tQ\t%g\t%g\t%g\t%g\t%g\t%g\n", frame, node, position[0], position[1],
                 position[2], rotation[0], rotation[1], rotation[2], rotation[3], static_cast<double>(whole),
                 rest.GetSecondDouble() * 1000000.0) >= 0;
}
