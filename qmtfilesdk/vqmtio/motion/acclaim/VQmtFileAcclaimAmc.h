#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/math/VgeAMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/acclaim/VAcclaimTextFile.h"
#include "vqmtio/motion/common/VMotionLeftOutTranslations.h"

class VQmtAsfNode;
class VQmtNode;
class VQmtVector4;
class VQmtAsfScene;
class VQmtStreamOptionsMotionReader;

// An Acclaim AMC motion file: frames of DOF values for the bones of an ASF
// skeleton held in memory. Reading samples every bone line onto the
// skeleton; writing evaluates the scene nodes the skeleton's bones are
// linked to.
//
// A read refuses what would key a corrupt curve: a frame number given
// twice, a bone line with fewer values than its bone's DOFs, a frame that
// lacks a bone the first frame gave (a file cut short), and values beyond
// any measurement. Frames out of order are sorted into time order.
class VQmtFileAcclaimAmc : public VAcclaimTextFile
{
public:
    explicit VQmtFileAcclaimAmc(bool messages);
    ~VQmtFileAcclaimAmc() override;

    // Prescans the file: its frame rate, "START" and "FRAME COUNT".
    bool ReadOptions(VQmtStreamOptionsMotionReader* options);
    // Reads the frames the options select into the skeleton's samples.
    bool Read(VQmtAsfScene* skeleton, VQmtStreamOptionsMotionReader* options, bool baseTInOffset,
              bool baseRInPreRotation);

    void WriteHeader(VQmtAsfScene* skeleton, bool frameRateUsed, double frameRate, bool frameRangeUsed,
                     int firstFrame, int lastFrame);
    void WriteFrame(VQmtAsfScene* skeleton, VTime time, int frameNumber, const VgeAMatrix* parentMatrix);
    // The bones' nodes that the frames written moved along axes their
    // bones hold no translation DOF for.
    const VMotionLeftOutTranslations& GetLeftOutTranslations() const { return mLeftOut; }
    // The bones' nodes that the frames written turned about axes their
    // bones hold no rotation DOF for, each with the largest angle (degrees)
    // between the rotation written and the scene's.
    const VMotionLeftOutTranslations& GetLeftOutRotations() const { return mLeftOutRotations; }

    // The furthest a frame may lie from the first, in frame periods.
    static const int kMaxFrameIndex = 100000000;

private:
    void IndexBones(VQmtAsfScene* skeleton);
    bool ReadFrame(VQmtAsfScene* skeleton, VTime time, bool baseTInOffset, bool baseRInPreRotation);
    // After the first frame (which started at offset frameAt): reserves the
    // samples of the frames to come for the bones it gave, so that each is
    // written once into a block sized for it, and gives the frames reserved.
    size_t ReserveFrames(VQmtAsfScene* skeleton, int count, long frameAt);
    // The ":FORMAT" line's value: false when missing or refused.
    bool CheckFormat();
    // Whether the current line starts with a number (a frame number line).
    bool AtNumber() const;
    // Writes the bone's line; child becomes the matrix its children are
    // written with.
    void WriteBone(VQmtAsfScene* skeleton, VQmtAsfNode* bone, VTime time, const VgeAMatrix* parentMatrix,
                   VgeAMatrix& child);
    // Makes r (angles of the bone's order code) the Euler triple that the
    // bone's rotation DOFs hold, and notes how far the rotation written
    // lies from r's when none holds it.
    void KeepWithinDofs(const VQmtAsfNode& bone, const VQmtNode* node, double* r, int order);
    // Notes what of the bone's move t (in the file's units, along the
    // bone's axes) its DOFs leave out.
    void NoteLeftOutTranslation(const VQmtAsfNode& bone, const VQmtNode* node, const VQmtVector4& t,
                                double unitsPerCentimetre);

    // The bones of the first frame read, each of which every later frame gives.
    std::vector<VQmtAsfNode*> mFirstFrameBones;
    std::vector<VQmtAsfNode*> mFrameBones;
    std::unordered_map<std::string, VQmtAsfNode*> mBones;
    bool mFirstFrame = true;
    VMotionLeftOutTranslations mLeftOut;
    VMotionLeftOutTranslations mLeftOutRotations;
};
