#pragma once

#include <string>
#include <vector>

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtWriter.h"

class IQmtFileMotionBase;
class VQmtNode;
class VQmtStreamOptionsMotionWriter;

// The base of the marker-file writers (C3D, TRC, AOA, MCD): samples the
// selected nodes of a scene, else its markers (optical reference nodes left
// out; a scene with neither is refused and no file is left) frame by
// frame at "START" plus multiples of the options' frame period, and hands
// each node's position relative to the chosen root, with its marker's
// occlusion, to the format's file object.
//
// The positions are the nodes' global transforms evaluated from the current
// take at each frame's own time, pivots included: the scene is not changed.
// The file is written to a temporary file that replaces the target only
// when everything was written; a failed write returns false with the
// reason.
class VQmtWriterMotionBase : public VQmtWriter
{
public:
    ~VQmtWriterMotionBase() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

protected:
    explicit VQmtWriterMotionBase(VQmtSdkManager& manager);

    // The format's file object opened for writing, or null with the reason
    // in mOpenFailure.
    virtual IQmtFileMotionBase* CreateFileObject(const char* name) = 0;
    // Opens a new file object for writing: the object, or null with the
    // reason in mOpenFailure. The object is given back whenever the open
    // fails, memory running out included.
    IQmtFileMotionBase* OpenForWriting(IQmtFileMotionBase* file, const char* name, const char* mode);
    // The format's option values.
    virtual void SetWriteOptions(VQmtStreamOptionsMotionWriter* options) = 0;
    // The format's name when its files hold no start time (the motion is
    // then written from 0, with a warning); null when they hold one.
    virtual const char* StartlessKind() const { return nullptr; }
    // The format's name when its files hold no marker names (a read names
    // the markers "Marker1", "Marker2", ...), so that the write says how
    // many names that changes; null for a format that keeps them.
    virtual const char* NamelessKind() const { return nullptr; }

    // Why the last file object could not be opened.
    std::string mOpenFailure;

private:
    static void FillNameArray(std::vector<VString>& names, const std::vector<VQmtNode*>& nodes);
    // Says once how many of the names a read of a NamelessKind file gives
    // another name, and the first.
    void WarnNamesNotHeld(const std::vector<VString>& names);
    static void UpdateTranslationArray(std::vector<VQmtVector4>& samples, const std::vector<VQmtNode*>& nodes,
                                       VQmtNode* root, VTime time, bool gapsAsValidData);

    IQmtFileMotionBase* mFileObject = nullptr;
    VString mFileName;
};
