#include "vqmtio/motion/acclaim/VQmtWriterAcclaimAmc.h"
#include "base/core/VWorkProgress.h"

#include <cerrno>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "base/files/PathFunctions.h"
#include "base/files/VFileReplacement.h"
#include "base/files/VMediaFile.h"
#include "base/files/VPrivateFolder.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/VgeAMatrix.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"

VQmtWriterAcclaimAmc::VQmtWriterAcclaimAmc(VQmtSdkManager& manager) : VQmtWriterTextMotion(manager) {}

VTextFile* VQmtWriterAcclaimAmc::CreateFileObject()
{
    return new VQmtFileAcclaimAmc(false);
}

VQmtFileAcclaimAmc* VQmtWriterAcclaimAmc::File() const
{
    return static_cast<VQmtFileAcclaimAmc*>(mFileObject);
}

int VQmtWriterAcclaimAmc::FirstFrame(double startSeconds, double frameRate)
{
    const double frames = startSeconds * frameRate;
    if (!(std::fabs(frames) < 1.0e9))
        return 0;
    const double whole = std::floor(frames);
    return static_cast<int>(frames - whole >= 0.5 ? whole + 1.0 : whole);
}

bool VQmtWriterAcclaimAmc::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtNode* root = nullptr;
    VQmtStreamOptionsMotionWriter* options = BeginWrite(document, streamOptions, root);
    if (options == nullptr)
        return false;
    // The skeleton that an ASF write left in the options, else that of the
    // joints found, which the options then own and which is written beside
    // the motion, as the ASF file an AMC read looks for first: without it
    // the motion cannot be read back.
    std::unique_ptr<VQmtFileAcclaimAsf> asf;
    if (options->GetASFScene() == nullptr) {
        std::string reason;
        VQmtAsfScene* built = BuildAsfSkeleton(root, *options, reason);
        if (built == nullptr) {
            mError.SetLastError(eUnidentifiedError, reason.c_str());
            return false;
        }
        options->SetASFScene(built, true);
        if (!OpenSkeletonBeside(asf))
            return false;
        if (asf != nullptr)
            asf->Write(built);
    }
    VQmtAsfScene* skeleton = options->GetASFScene();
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
    const int last = first + (count > 0 ? count - 1 : -1);

    VQmtNode* parent = VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION") ? root->GetParent() : nullptr;
    VgeAMatrix parentMatrix;
    File()->WriteHeader(skeleton, VMotionOptions::GetBool(*options, "FRAME RATE USED"), rate,
                       VMotionOptions::GetBool(*options, "FRAME RANGE"), first, last);
    VTime time = start;
    for (int i = 1; i <= count; ++i, time = time + period) {
        if (parent != nullptr) {
            const VQmtXMatrix& global = parent->GetGlobalFromCurrentTake(time, VQmtNode::eSourcePivotSet);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c)
                    parentMatrix[r][c] = global.Get(r, c);
        }
        File()->WriteFrame(skeleton, time, i, parent != nullptr ? &parentMatrix : nullptr);
        VWorkProgress::Report(i, count);
    }
    // The files are put in place only when they were written whole: the
    // skeleton first, so that a motion put in place always has it.
    if (asf != nullptr && !asf->Close()) {
        mError.SetLastError(eFileNotCreated, (std::string("File not created: the skeleton file \"") +
                                              mSkeletonFileName + "\" could not be written: " + asf->GetWriteError())
                                                 .c_str());
        return false;
    }
    if (!FinishFile()) {
        // The skeleton went to a name where nothing stood: with no motion
        // beside it, it goes again, so that a failed write leaves nothing new.
        if (asf != nullptr)
            ::unlink(mSkeletonFileName.c_str());
        return false;
    }
    if (asf != nullptr)
        SettleFreeName();
    const std::string leftOut = File() != nullptr ? File()->GetLeftOutTranslations().Warning("AMC") : std::string();
    if (!leftOut.empty())
        AddWarning(leftOut.c_str());
    const std::string turned = File() != nullptr ? File()->GetLeftOutRotations().RotationWarning("AMC") : std::string();
    if (!turned.empty())
        AddWarning(turned.c_str());
    return true;
}

namespace {
bool SameSkeletonFiles(const char* a, const char* b)
{
    const std::unique_ptr<VQmtAsfScene> first(VQmtFileAcclaimAsf::ReadSkeleton(a));
    if (first == nullptr)
        return false;
    const std::unique_ptr<VQmtAsfScene> second(VQmtFileAcclaimAsf::ReadSkeleton(b));
    return second != nullptr && first->SameSkeleton(*second);
}
} // namespace

void VQmtWriterAcclaimAmc::SettleFreeName()
{
    if (mUsualSkeletonName.empty())
        return;
    // The skeleton already there serves when it is this one: the same
    // bytes, or what reads as the same skeleton (another program's layout of
    // the same bones, DOFs and limits), against which the motion reads alike.
    if (VMediaFile::SameContent(mUsualSkeletonName.c_str(), mSkeletonFileName.c_str()) ||
        SameSkeletonFiles(mUsualSkeletonName.c_str(), mSkeletonFileName.c_str())) {
        ::unlink(mSkeletonFileName.c_str());
        mSkeletonFileName = mUsualSkeletonName;
        return;
    }
    AddWarning((std::string("The skeleton is written to \"") + mSkeletonFileName + "\": \"" + mUsualSkeletonName +
                "\" beside the motion " + mUsualSkeletonKept +
                ", and is not written over. An AMC file is read with the ASF file of its name: read this motion "
                "with the skeleton \"" + mSkeletonFileName + "\".")
                   .c_str());
}

bool VQmtWriterAcclaimAmc::OpenSkeletonBeside(std::unique_ptr<VQmtFileAcclaimAsf>& asf)
{
    // A motion written into a stream has no folder to put its skeleton in.
    if (VFileReplacement::Examine(mFileName.Buffer()).IsSpecial()) {
        AddWarning("The skeleton is not written beside a motion that is written into a stream: write it with the "
                   "Acclaim ASF writer, or the motion cannot be read back.");
        return true;
    }
    mSkeletonFileName = ChangeFileExtension(mFileName.Buffer(), ".asf").Buffer();
    mUsualSkeletonName.clear();
    mUsualSkeletonKept.clear();
    std::string reason;
    if (mSkeletonFileName == mFileName.Buffer()) {
        reason = "it would be the motion file itself";
    } else {
        const VFileReplacement::Target target = VFileReplacement::Examine(mSkeletonFileName);
        if (target.mKind == VFileReplacement::Target::eRefused && target.mReason == VFileReplacement::KeptReason()) {
            mUsualSkeletonKept = "is a file the scene was read from";
        } else if (target.mKind == VFileReplacement::Target::eRefused) {
            reason = target.mReason;
        } else if (target.IsSpecial()) {
            reason = "it is not a regular file, and is not replaced";
        } else if (target.mType != 0) {
            // A skeleton the user has beside the motion: another motion of
            // it may be read with it, so it is never replaced.
            mUsualSkeletonKept = "holds a skeleton already";
        }
    }
    if (reason.empty() && !mUsualSkeletonKept.empty()) {
        mUsualSkeletonName = mSkeletonFileName;
        mSkeletonFileName = VPrivateFolder::FreeName(mUsualSkeletonName.c_str()).Buffer();
        if (mSkeletonFileName.empty())
            reason = "it " + mUsualSkeletonKept + ", and no free name was found beside it";
    }
    if (reason.empty()) {
        asf.reset(new VQmtFileAcclaimAsf(false));
        if (!asf->Open(mSkeletonFileName.c_str(), "w")) {
            reason = asf->GetWriteError();
            asf.reset();
            if (reason.empty())
                reason = "it cannot be opened for writing";
        }
    }
    if (reason.empty())
        return true;
    mError.SetLastError(eFileNotCreated, (std::string("File not created: the skeleton file \"") + mSkeletonFileName +
                                          "\" that goes beside the motion cannot be written: " + reason)
                                             .c_str());
    return false;
}
