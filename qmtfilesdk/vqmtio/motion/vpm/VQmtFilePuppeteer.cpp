/*
 * Reads and writes the text of VPM segments line by line, converting units on the way. For each
 * segment the header comes first, then the column lines, then one call per frame; the calls share
 * the current line of the base class, so they must follow the file's order. Failed reads leave
 * their reason through FailRead for the caller to report.
 */
#include "vqmtio/motion/vpm/VQmtFilePuppeteer.h"

#include <cmath>

// The index in this table is the keyword's number in Keyword and in the print methods, so the
// order matters; the empty text closes the list.
VToken VQmtFilePuppeteer::mMain[4] = {{"Segment:", 0}, {"Frames:", 0}, {"Frame Time:", 0}, {"", 0}};

VQmtFilePuppeteer::VQmtFilePuppeteer() : VTextFile("VPM", " \t\r\n", "", true, false) {}

// Check looks at the keyword without passing it, so a line that starts with another one is left
// where it is.
bool VQmtFilePuppeteer::Keyword(int index)
{
    if (Check(mMain) != index)
        return false;
    return Handle(mMain) == index;
}

bool VQmtFilePuppeteer::ReadHeader(VString& name, int& frameCount, double& frameTime, bool first)
{
    if (first) {
        ClearReadError();
        if (!FirstLine())
            return FailRead("not a VPM file: the file is empty");
        if (!IsText() || Check(mMain) != 0)
            return FailRead("not a VPM file: the first line does not begin with \"Segment:\"");
    } else if (!NextLine()) {
        // No further line is the normal end after the last segment, so no reason is set here.
        return false;
    }
    return ReadHeaderHere(name, frameCount, frameTime);
}

// Expects the "Segment:" line to be current already and stops on the "Frame Time:" line. The frame
// time must be finite and above 0 because the reader divides by it.
bool VQmtFilePuppeteer::ReadHeaderHere(VString& name, int& frameCount, double& frameTime)
{
    // "Segment:" and the name, up to the next blank.
    if (!Keyword(0) || !GetString(name) || name.GetLen() == 0)
        return FailRead("\"Segment:\" and a name expected");
    // "Frames:"
    if (!NextLine() || !Keyword(1) || !GetInteger(frameCount) || frameCount < 0)
        return FailRead("\"Frames:\" and a frame count of 0 or more expected");
    // "Frame Time:"
    if (!NextLine() || !Keyword(2) || !GetDouble(frameTime) || !(frameTime > 0.0) || !std::isfinite(frameTime))
        return FailRead("\"Frame Time:\" and a positive number expected");
    return true;
}

bool VQmtFilePuppeteer::ReadAnimationHeader()
{
    return (NextLine() && NextLine()) || FailRead("the column names' and units' lines are missing");
}

bool VQmtFilePuppeteer::ReadAnimationFrame(VQmtVector4& translation, VQmtVector4& rotation, VQmtVector4& scaling)
{
    if (!NextLine())
        return FailRead("the file ends before the segment's last frame");
    VQmtVector4* columns[3] = {&translation, &rotation, &scaling};
    for (VQmtVector4* column : columns) {
        for (int k = 0; k < 3; ++k) {
            if (!GetDouble((*column)[k]))
                return FailRead("a frame line needs nine numbers");
        }
        (*column)[3] = 0.0;
    }
    // Converted only once all nine numbers are read: 10 inches become 25.4 centimetres and 100
    // percent becomes 1.0. Rotation stays in degrees. After a failure the vectors may be partly
    // filled and unconverted.
    for (int k = 0; k < 3; ++k) {
        translation[k] *= kCentimetresPerInch;
        scaling[k] /= kPercent;
    }
    return true;
}

bool VQmtFilePuppeteer::PrintHeader(const VString& name, int frameCount, double frameTime)
{
    // The && chain prints the lines in file order and stops at the first failure. %g keeps six
    // significant digits, so a frame time of 1/30 is written as 0.0333333.
    return Print(0, "%s\t%s\n", mMain[0].mText, name.Buffer()) >= 0 &&
           Print(0, "%s\t%d\n", mMain[1].mText, frameCount) >= 0 &&
           Print(0, "%s\t%g\n", mMain[2].mText, frameTime) >= 0;
}

bool VQmtFilePuppeteer::PrintAnimationHeader()
{
    return Print(0, "XTRAN\tYTRAN\tZTRAN\tXROT\tYROT\tZROT\tXSCALE\tYSCALE\tZSCALE\n") >= 0 &&
           Print(0, "INCHES\tINCHES\tINCHES\tDEGREES\tDEGREES\tDEGREES\tPERCENT\tPERCENT\tPERCENT\n") >= 0;
}

bool VQmtFilePuppeteer::PrintAnimationFrame(const VQmtVector4& translation, const VQmtVector4& rotation,
                                            const VQmtVector4& scaling)
{
    const double inches = 1.0 / kCentimetresPerInch;
    return Print(0, "%g\t%g\t%g\t%g\t%g\t%g\t%g\t%g\t%g\n", translation[0] * inches, translation[1] * inches,
                 translation[2] * inches, rotation[0], rotation[1], rotation[2], scaling[0] * kPercent,
                 scaling[1] * kPercent, scaling[2] * kPercent) >= 0;
}
