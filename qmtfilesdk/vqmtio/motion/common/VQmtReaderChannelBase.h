#pragma once

#include <string>
#include <vector>

#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/motion/common/VMotionReadWarning.h"

class VFCurve;
class VQmtNode;
class VQmtProperty;
class VQmtScene;
class VQmtStreamOptionsMotionReader;
class VTextFile;

// The base of the channel-file readers (BRD, VPM, MOV): text files of
// rigid-body samples that become optical marker nodes animated in
// translation, rotation and, for some, occlusion or scaling, under one
// group node ("<prefix>:optical" or "<prefix>:reference"), in one take
// named after the file.
//
// The base owns the text file and the path, runs the checks every read
// starts with and gives the formats the steps they share: the curves of a
// channel keyed by index inside one key-modification bracket, the global
// rotation filter and constant key reducer, the marker and group nodes, and
// the take's description. A format reads its whole file before it attaches
// a node to the scene, so a read that fails leaves the scene as it was.
//
// Every count comes from outside: the keys a read may make are bounded by
// the file's size (kKeysPerByte a byte beyond kKeySlack) and every time it
// keys must stay within kMaxSeconds of zero.
class VQmtReaderChannelBase : public VQmtReader
{
public:
    ~VQmtReaderChannelBase() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    // Checks the document, the scene and the open file, then ReadScene.
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // The warnings of the last read, one a line (empty when there were none);
    // they also go to the manager's user notification.
    const VString& GetWarnings() const { return mWarnings; }

    static const long long kKeysPerByte = 16;
    static const long long kKeySlack = 1 << 20;
    // The furthest time a read may key, in seconds (about three years).
    static constexpr double kMaxSeconds = 1.0e8;
    // The id of the user-notification entry of these readers' warnings.
    static const int kWarningEntry = VMotionReadWarning::kEntry;

protected:
    explicit VQmtReaderChannelBase(VQmtSdkManager& manager);

    // The format's text file, not opened yet.
    virtual VTextFile* CreateFile() = 0;
    // Forgets what was loaded from the file being closed.
    virtual void ResetFileInfo() {}
    virtual bool ReadScene(VQmtScene& scene, VQmtStreamOptions* options) = 0;

    VTextFile* GetFile() const { return mFile; }
    const VString& GetFileName() const { return mFileName; }
    long long GetFileSize() const { return mFileSize; }

    // The frames the options ask for: "START", the frame period, "FRAME
    // COUNT" (0 when negative) and the end of the take, start + period *
    // (count - 1), or start when no frame is asked for.
    struct VFrameGrid
    {
        VTime mStart;
        VTime mPeriod;
        VTime mEnd;
        int mCount = 0;
    };
    // The motion reader options, or null with error 6.
    VQmtStreamOptionsMotionReader* GetMotionOptions(VQmtStreamOptions* options);
    // The options' frames; false ("File is corrupted") when their times lie
    // beyond what a take can hold.
    bool GetFrameGrid(const VQmtStreamOptionsMotionReader& options, VFrameGrid& grid);

    // Error 0 "File is corrupted", with the reason after a colon when given.
    bool Corrupted(const char* reason);
    // Whether a read may make `keys` keys from this file.
    bool WithinKeyBudget(long long keys) const;
    // Whether count keys from start, one a period apart, stay within reach.
    static bool TimesFit(VTime start, VTime period, long long count);
    void Warn(const char* name, const std::string& detail);

    // The curves X, Y and Z of the property in take (the curve node made when
    // missing), each emptied, sized for count keys and opened for modification;
    // a curve that cannot be made stays null.
    static void BeginCurves(VQmtProperty& property, const char* take, int count, VFCurve* axes[3]);
    // The occlusion curve of the node's optical marker, prepared the same way,
    // or null.
    static VFCurve* BeginOcclusionCurve(VQmtNode& node, const char* take, int count);
    // Key index at time: cubic with automatic tangents, or constant.
    static void KeySample(VFCurve* curve, int index, VTime time, double value, bool constant = false);
    static void EndCurves(VFCurve** curves, int count);
    // The rotation filter the global settings choose, on three curves.
    static void FilterRotation(VFCurve** rotation);
    // The constant key reducer over the curves when the global switch is on.
    static void ReduceConstantKeys(VFCurve** curves, int count);

    // A node of the scene with an optical marker attribute; null when it
    // cannot be made.
    static VQmtNode* CreateMarkerNode(VQmtScene& scene, const char* name);
    // The group node "<prefix>:optical" or "<prefix>:reference" with an
    // optical reference attribute, not yet in the scene.
    static VQmtNode* CreateGroupNode(VQmtScene& scene, const char* prefix, bool optical);
    // The group with one marker node "Marker<n>" per number, its children in
    // order (also listed in nodes); null, nothing made, with error 9 when a
    // node cannot be made.
    VQmtNode* CreateMarkerGroup(VQmtScene& scene, const char* prefix, bool optical, const std::vector<int>& numbers,
                                std::vector<VQmtNode*>& nodes);
    // The take [start, end] named after the file becomes the scene's current
    // take, and the scene runs at the file's frame rate.
    void RecordTake(VQmtScene& scene, VTime start, VTime end, double rate);
    // The file's name without folder and extension.
    VString TakeName() const;

private:
    VTextFile* mFile = nullptr;
    VString mFileName;
    VString mWarnings;
    long long mFileSize = 0;
};
