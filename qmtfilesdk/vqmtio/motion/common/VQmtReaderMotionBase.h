#pragma once

#include <string>
#include <vector>

#include "base/core/VString.h"
#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/motion/common/VMotionFrames.h"

class IQmtFileMotionBase;
class VQmtNode;
class VQmtScene;
class VQmtStreamOptionsMotionReader;

// The base of the marker-file readers (C3D, TRC, AOA, MCD): reads a file
// through the marker-file interface into one optical marker node per
// marker, all children of one reference node ("<prefix>:optical" or
// "<prefix>:reference") under the scene's root node, with a translation
// curve per axis and an occlusion curve per marker, keyed once a frame in
// a take named after the file.
//
// Every frame is read before any node is made: a read that fails leaves
// the scene as it was. The header's counts come from outside: the keys a
// file may make are bounded by its size (a complete file spends at least
// three bytes on every marker of every frame), and its times must fit the
// time type. A sample with a coordinate that is NaN or infinite (how some
// tools write a marker they lost) is a gap, and the read says how many.
class VQmtReaderMotionBase : public VQmtReader
{
public:
    ~VQmtReaderMotionBase() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    const VString& GetNodePrefix() const { return mNodePrefix; }
    // The report of the last read's renamed markers (empty when none was).
    const VString& GetRenameReport() const { return mRenameReport; }
    // What the last read found different from what the file announces and
    // read anyway (empty when nothing); also given to the user notification.
    const VString& GetWarnings() const { return mWarnings; }

    // Keys per byte of the file that a read may make, beyond kKeySlack.
    static const long long kKeysPerByte = 16;
    static const long long kKeySlack = 1 << 20;
    // Markers a file may name beyond one every two bytes.
    static const long long kMarkerSlack = 64;
    // The most markers a read makes (named ones and the samples beyond
    // them): each marker is a node with its curves, about 11 KB of the
    // scene, so that a file of 100 KB (up to about 16,000 markers in one
    // TRC row) reads within 2 s and 200 MB or is refused naming the bound.
    static const int kMaxMarkers = 8192;

protected:
    VQmtReaderMotionBase(VQmtSdkManager& manager, const char* prefix);

    // The format's file object opened for reading, or null.
    virtual IQmtFileMotionBase* CreateFileObject(const char* name) = 0;
    // The format's option values, after the base has set its own.
    virtual void SetReadOptions(VQmtStreamOptionsMotionReader* options) = 0;

    IQmtFileMotionBase* GetFileObject() const { return mFileObject; }
    const VString& GetFileName() const { return mFileName; }

private:
    // Samples whose coordinates are not all finite numbers, read as gaps.
    struct NonFinite
    {
        long mCount = 0;
        int mFirstFrame = 0; // from 1
        std::string mFirstMarker;
        std::string Describe() const;
    };
    // Renamed markers listed by name in the renaming warning; the others
    // are counted.
    static const size_t kListedRenames = 20;

    bool Corrupted(const char* reason);
    // Refuses a file of more than kMaxMarkers markers, naming the bound.
    bool TooManyMarkers(int markers);
    // Refuses a file that holds no marker: no name and no sample.
    bool NothingToImport();
    // Makes each sample of the frame (index from 0) with a coordinate that
    // is NaN or infinite occluded, its such coordinates 0, and counts them.
    void OccludeNonFinite(std::vector<VQmtVector4>& samples, int frame, const std::vector<VString>& names);
    void MakeNamesUnique(std::vector<VString>& names);
    void CreateNodeArray(VQmtScene& scene, std::vector<VQmtNode*>& nodes, const std::vector<VString>& names,
                         int extra);
    VQmtNode* InsertNodeArrayInScene(VQmtStreamOptionsMotionReader& options, VQmtScene& scene,
                                     std::vector<VQmtNode*>& nodes);
    void CreateAnimation(std::vector<VQmtNode*>& nodes, const char* take, const VMotionFrames& frames, double scale,
                         VTime start, VTime period, int count);
    static void UpdateOccludedAnimationData(std::vector<VQmtVector4>& current, const VQmtVector4* previous,
                                            size_t previousCount);

    IQmtFileMotionBase* mFileObject = nullptr;
    VString mFileName;
    VString mNodePrefix;
    VString mRenameReport;
    VString mWarnings;
    NonFinite mNonFinite;
    long long mFileSize = 0;
};
