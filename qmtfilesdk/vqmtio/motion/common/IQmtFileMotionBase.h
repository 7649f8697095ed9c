#pragma once

#include <string>

#include <vector>

#include "base/core/IVObject.h"
#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"

// The marker-file interface: what the base marker reader and writer know of
// a marker file (C3D, TRC, AOA, MCD), frame by frame in both directions.
//
// A sample is (x, y, z, w): the position as the file stores it and the
// occlusion flag w, 0 for a seen marker and 1.0 for an occluded one (on
// writing, above 0.5 counts as occluded). A frame may hold fewer samples
// than markers (the missing ones are occluded) or more (the extra ones are
// unnamed markers). An object reached through this interface is released
// with Destroy.
class IQmtFileMotionBase : public IVObject
{
public:
    static const unsigned long kInterfaceId = 39402;

    // "r" to read, "w" to write (text files; the binary ones take "rb" and
    // "wb"). A written file replaces its target only when Close succeeds.
    virtual bool Open(const char* name, const char* mode) = 0;
    // False when no file was open, or when a written file could not be
    // completed (GetWriteError says why).
    virtual bool Close() = 0;
    virtual const char* GetWriteError() const = 0;
    // Why the last read failed, naming where ("" when it did not say).
    virtual const char* GetReadError() const = 0;
    // What the last header and names read found different from what the
    // file announces and read anyway ("" when nothing).
    virtual const char* GetReadWarning() const { return ""; }
    // Where the last header read found the marker count, for reasons that
    // name it ("NumMarkers, line 3"); "" when the format does not say.
    virtual std::string GetMarkerCountSource() const { return ""; }

    // From the start of the file, whatever was read before.
    virtual bool ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale) = 0;
    // Fills the names (one empty string per marker on entry). A file that
    // names fewer markers than its header announces shortens the array (and
    // says so in GetReadWarning): the samples of the others are read as
    // unnamed markers.
    virtual bool ReadAnimationHeader(std::vector<VString>& names, bool actorPrefix) = 0;
    // Appends the next frame's samples to the (empty) array.
    virtual bool ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time, int& frame,
                                    VTime period, bool exactZeroAsOccluded) = 0;
    virtual bool ReadFooter() = 0;
    // After a ReadAnimationFrame that failed: whether the file just holds
    // no more frames (it ends there, or its last row is cut short, which
    // sets lastRowCut), so that the frames read before stand. Formats whose
    // writers leave short takes say so; the others refuse such files.
    virtual bool EndedBeforeFrame(bool& lastRowCut) const
    {
        lastRowCut = false;
        return false;
    }
    // What the frames read so far held beyond what the header announces
    // and were read anyway, said once for the file ("" when nothing).
    virtual const char* GetFrameWarning() const { return ""; }

    virtual bool PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double scale) = 0;
    virtual bool PrintAnimationHeader(const std::vector<VString>& names) = 0;
    // Frame numbers count from 1.
    virtual bool PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame) = 0;
    virtual bool PrintFooter() = 0;
    // What the file written holds that another reader may take otherwise,
    // said once for the file ("" when nothing).
    virtual std::string GetWriteWarning() const { return ""; }

protected:
    ~IQmtFileMotionBase() = default;
};
