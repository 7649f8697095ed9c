#pragma once

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "vqmtio/motion/common/VTextFile.h"
#include "vqmtio/motion/common/VToken.h"

// A VPM file: segments one after another, each
//   Segment:      <name>
//   Frames:       <count>
//   Frame Time:   <seconds>
//   <column names>            (not examined)
//   <column units>            (not examined)
//   one line a frame: XTRAN YTRAN ZTRAN (inches) XROT YROT ZROT (degrees)
//                     XSCALE YSCALE ZSCALE (percent)
// Keywords start their line and are matched ignoring case. The file class
// turns inches into the scene's centimetres and percent into factors, and
// back.
class VQmtFilePuppeteer : public VTextFile
{
public:
    VQmtFilePuppeteer();

    // "Segment:", "Frames:" and "Frame Time:", in this order.
    static VToken mMain[4];

    // The three header lines of the next segment (with first, of the first
    // one after rewinding); false when a line is missing or broken, the name
    // is empty, the count negative or the frame time not above 0.
    bool ReadHeader(VString& name, int& frameCount, double& frameTime, bool first);
    // The same from the current line on.
    bool ReadHeaderHere(VString& name, int& frameCount, double& frameTime);
    // Passes over the column-name and unit lines.
    bool ReadAnimationHeader();
    // The next frame line: translation in centimetres, rotation in degrees,
    // scaling as factors (w of each 0).
    bool ReadAnimationFrame(VQmtVector4& translation, VQmtVector4& rotation, VQmtVector4& scaling);

    // Each false when the text could not be printed.
    bool PrintHeader(const VString& name, int frameCount, double frameTime);
    bool PrintAnimationHeader();
    bool PrintAnimationFrame(const VQmtVector4& translation, const VQmtVector4& rotation, const VQmtVector4& scaling);

    static constexpr double kCentimetresPerInch = 2.54;
    static constexpr double kPercent = 100.0;

private:
    // The current line starts with keyword index of mMain, passed over.
    bool Keyword(int index);
};
