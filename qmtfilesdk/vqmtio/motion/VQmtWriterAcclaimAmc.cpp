/*
 * Samples a scene's skeleton at regular times and writes it as an AMC file, using the ASF skeleton
 * held by the writer options. FileCreate opens the target and GetWriteOptions supplies defaults.
 * Write checks its inputs, merges the scene's nodes into the skeleton, writes the header and the
 * frames, and closes the file itself, since the close decides whether the export succeeded. The
 * file object outlives that close until FileClose or the destructor deletes it.
 */
#include "vqmtio/motion/VQmtWriterAcclaimAmc.h"

#include <cmath>

#include "base/math/VQmtXMatrix.h"
#include "base/math/VgeAMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtAsfScene.h"
#include "vqmtio/motion/VQmtFileAcclaimAmc.h"

VQmtWriterAcclaimAmc::VQmtWriterAcclaimAmc(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterAcclaimAmc::~VQmtWriterAcclaimAmc()
{
    delete mFile;
}

bool VQmtWriterAcclaimAmc::FileCreate(const char* fileName)
{
    if (mFile != nullptr)
        FileClose();
    mFile = new VQmtFileAcclaimAmc(false);
    if (fileName == nullptr || !mFile->Open(fileName, "w")) {
        // A null name is shown as an empty pair of quotes in the message.
        VString text = VString("Cannot open file \"") + (fileName != nullptr ? fileName : "") + "\" for writing.";
        mError.SetLastError(eFileNotOpened, text.Buffer());
        return false;
    }
    mFileName = fileName;
    return true;
}

bool VQmtWriterAcclaimAmc::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    return true;
}

bool VQmtWriterAcclaimAmc::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtWriterAcclaimAmc::GetWriteOptions()
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr) {
        VMotionOptions::SetBool(*options, "TRANSLATION", false);
        VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
        VMotionOptions::SetBool(*options, "REQUIRE SINGLE ROOT NODE", true);
        VMotionOptions::SetBool(*options, "FRAME RATE USED", true);
        VMotionOptions::SetBool(*options, "FRAME RANGE", false);
    }
    return options;
}

// Write reads the scene directly and calls neither this hook nor the next one.
bool VQmtWriterAcclaimAmc::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterAcclaimAmc::PostprocessScene(VQmtScene&)
{
    return false;
}

int VQmtWriterAcclaimAmc::FirstFrame(double startSeconds, double frameRate)
{
    const double frames = startSeconds * frameRate;
    // NaN and products of a billion or more in size give frame 0, which keeps the cast to int
    // below within range.
    if (!(std::fabs(frames) < 1.0e9))
        return 0;
    const double whole = std::floor(frames);
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Comparing the fraction
    // avoids adding 0.5 first, which would round a value just below 0.5 up to 1.
    return static_cast<int>(frames - whole >= 0.5 ? whole + 1.0 : whole);
}

bool VQmtWriterAcclaimAmc::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    // The pointer alone is not enough: the object stays after a failed open and after an earlier
    // Write has closed it, so the file itself is asked as well.
    if (mFile == nullptr || !mFile->IsOpen()) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    VQmtNode* root = FindRootNode(*scene);
    if (root == nullptr) {
        mError.SetLastError(eFileNotCreated, "Scene must have a single root node.");
        return false;
    }
    VQmtStreamOptionsMotionWriter* options = dynamic_cast<VQmtStreamOptionsMotionWriter*>(streamOptions);
    if (options == nullptr || options->GetASFScene() == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    VQmtAsfScene* skeleton = options->GetASFScene();
    // The merge has to come before the header and the frames, which are both written from this
    // skeleton.
    if (!skeleton->MergeQMTToASF(root)) {
        mError.SetLastError(eUnidentifiedError, "The skeleton has no root bone.");
        return false;
    }
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const double rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
    const VTime period = options->GetFramePeriod();
    const int first = FirstFrame(start.GetSecondDouble(), rate);
    // The last frame is inclusive: 10 frames from 5 give 14. With no frames it is first - 1, an
    // empty range.
    const int last = first + (count > 0 ? count - 1 : -1);

    // The parent stays null when the option is off or the root has no parent, and WriteFrame then
    // gets no matrix.
    VQmtNode* parent = VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION") ? root->GetParent() : nullptr;
    VgeAMatrix parentMatrix;
    mFile->WriteHeader(skeleton, VMotionOptions::GetBool(*options, "FRAME RATE USED"), rate,
                       VMotionOptions::GetBool(*options, "FRAME RANGE"), first, last);
    VTime time = start;
    // The frame numbers given to WriteFrame run from 1 whatever the start time is; first and last
    // go to the header alone.
    for (int i = 1; i <= count; ++i, time = time + period) {
        if (parent != nullptr) {
            // The parent may be animated, so its transform is evaluated again for each frame.
            // Three columns are copied, and the fourth keeps what the matrix was constructed with.
            const VQmtXMatrix& global = parent->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    parentMatrix[r][c] = global.Get(r, c);
        }
        mFile->WriteFrame(skeleton, time, i, parent != nullptr ? &parentMatrix : nullptr);
    }
    // The file is put in place only when it was written whole.
    if (!mFile->Close()) {
        const char* reason = mFile->GetWriteError();
        VString text("File not created: ");
        // The temporary string lives to the end of the whole statement, so its buffer is still
        // valid while the text is appended.
        text += reason != nullptr && reason[0] != '\0' ? reason
                                                       : (VString("could not write \"") + mFileName + "\"").Buffer();
        mError.SetLastError(eFileNotCreated, text.Buffer());
        return false;
    }
    return true;
}
