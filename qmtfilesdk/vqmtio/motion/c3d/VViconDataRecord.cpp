/*
 * Reads and writes one marker point of a frame through the loader. The scale's sign picks the
 * form, negative for floats, and both methods must be given the same scale for a point to survive
 * the round trip. Read multiplies by a unit factor that Write divides out again.
 */
#include "vqmtio/motion/c3d/VViconDataRecord.h"

#include <cmath>

#include "vqmtio/motion/c3d/VViconLoaderBase.h"

int VViconDataRecord::Read(VViconLoaderBase& loader, float scale, int skip, double factor)
{
    if (!(scale < 0.0f)) {
        short words[3];
        for (short& word : words) {
            if (!loader.GetShort(word))
                return 0;
        }
        // The fourth word, in the file's byte order: the residual in its low
        // byte, the cameras in its high byte, whose top bit (the word's
        // sign) marks the point not seen.
        unsigned short word = 0;
        if (!loader.GetShort(word))
            return 0;
        const unsigned char residual = static_cast<unsigned char>(word & 0xFF);
        const unsigned char cameras = static_cast<unsigned char>(word >> 8);
        mX = words[0] * static_cast<double>(scale) * factor;
        mY = words[1] * static_cast<double>(scale) * factor;
        mZ = words[2] * static_cast<double>(scale) * factor;
        mResidual = residual * factor;
        mCameras = static_cast<short>(cameras & 0x3F);
        mValid = cameras < 0x80 ? 1 : 0;
    } else {
        float values[4];
        for (float& value : values) {
            if (!loader.GetFloat(value))
                return 0;
        }
        mX = values[0] * factor;
        mY = values[1] * factor;
        mZ = values[2] * factor;
        mResidual = 0.0;
        mCameras = 0;
        // The fourth value's integer part, as a 16-bit number, is negative
        // for a point not seen.
        const double whole = std::trunc(static_cast<double>(values[3]));
        // A NaN fits no integer and counts as not seen; past the 16-bit range the sign alone
        // decides. So -1.0 is not seen, while -0.5 truncates to zero and is seen.
        if (std::isnan(whole))
            mValid = 0;
        else if (whole > -32769.0 && whole < 32768.0)
            mValid = static_cast<short>(static_cast<int>(whole)) >= 0 ? 1 : 0;
        else
            mValid = whole >= 0.0 ? 1 : 0;
    }
    if (skip > 0 && loader.SkipString(skip) != skip)
        return 0;
    return 1;
}

int VViconDataRecord::Write(VViconLoaderBase& loader, float scale, const double* point, double unit)
{
    if (!(scale < 0.0f)) {
        const double divisor = unit * static_cast<double>(scale);
        for (int i = 0; i < 3; ++i) {
            // Truncation loses less than one scale step: 2.7 with unit 1 and scale 0.5 gives 5.4,
            // stored as 5 and read back as 2.5.
            double word = std::trunc(point[i] / divisor);
            // A NaN would pass the range test below and make the cast undefined.
            if (std::isnan(word))
                word = 0.0;
            word = word < -32768.0 ? -32768.0 : (word > 32767.0 ? 32767.0 : word);
            loader.PutShort(static_cast<short>(word));
        }
        loader.PutChar(static_cast<unsigned char>(0));
        loader.PutChar(static_cast<unsigned char>(mValid ? 0 : 0x80));
    } else {
        for (int i = 0; i < 3; ++i)
            loader.PutFloat(static_cast<float>(point[i] / unit));
        loader.PutFloat(mValid ? 0.0f : -1.0f);
    }
    // Failures are not reported here; the loader remembers them in mWriteFailed.
    return 0;
}
