/*
 * Puts the motion of an AMC file onto a skeleton and leaves it in the scene as a new take.
 * GetReadOptions needs an open file and returns defaults together with what the file object reads
 * into them. Read takes the skeleton those options hold, or has FindSkeleton load one into them,
 * then parses the samples into it and merges them into nodes below the scene root or a reference
 * node. The path FindSkeleton records in mSkeletonFile can end up as a property on that reference
 * node, where KeptAsfFile finds it for a later read.
 */
#include "vqmtio/motion/common/VMotionReadWarning.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAmc.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/files/PathFunctions.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/acclaim/VQmtAsfScene.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAmc.h"
#include "vqmtio/motion/acclaim/VQmtFileAcclaimAsf.h"
#include "vqmtio/motion/acclaim/VQmtReaderAcclaimAsf.h"

namespace {

// The furthest time a read may key, in seconds.
const double kMotionMaxSeconds = 1.0e8;

} // namespace

VQmtReaderAcclaimAmc::VQmtReaderAcclaimAmc(VQmtSdkManager& manager) : VQmtReaderTextMotion(manager) {}

VTextFile* VQmtReaderAcclaimAmc::CreateFileObject()
{
    return new VQmtFileAcclaimAmc(false);
}

// The cast is unchecked and holds because CreateFileObject makes this type; change the two
// together.
VQmtFileAcclaimAmc* VQmtReaderAcclaimAmc::File() const
{
    return static_cast<VQmtFileAcclaimAmc*>(mFileObject);
}

// The flag is ignored: the file is parsed for its options on every call. The result is null when
// no file is open, when the options cannot be created or when the file's own options cannot be
// read.
VQmtStreamOptions* VQmtReaderAcclaimAmc::GetReadOptions(bool)
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    // Options half filled when memory runs out go again: the caller never
    // receives them.
    bool read = false;
    try {
        // These five defaults equal those of the ASF reader, so a skeleton loaded through either
        // reader is built the same way unless the caller changes them.
        VMotionOptions::SetBool(*options, "CREATE REFERENCE NODE", true);
        VMotionOptions::SetBool(*options, "DUMMY NODES", false);
        VMotionOptions::SetBool(*options, "LIMITS", false);
        VMotionOptions::SetBool(*options, "BASE T IN OFFSET", true);
        VMotionOptions::SetBool(*options, "BASE R IN PREROTATION", true);
        // The ASF file whose skeleton the motion moves, when the options come
        // to Read without a skeleton ("" looks beside the file, then in the scene).
        if (!options->GetOption(kAsfFileOption).IsValid())
            VQmtProperty::Create(options, kAsfFileOption, DTString, "Motion Reader ASF File", true);
        read = File()->ReadOptions(options);
        if (!read)
            Corrupted(File()->GetReadError());
    } catch (...) {
        options->Destroy();
        throw;
    }
    if (!read) {
        options->Destroy();
        return nullptr;
    }
    return options;
}

// The name passed in is ignored; mFileName decides. For walk.amc in a scene with the takes "walk"
// and "walk 1", the loop passes over both and returns "walk 2". Each candidate is built from base
// again, so numbers do not pile up.
VString VQmtReaderAcclaimAmc::GenerateTakeName(VQmtScene& scene, VString)
{
    const VString base = ExtractFileName(mFileName.Buffer(), false);
    VString name = base;
    for (int n = 1; scene.FindTakeName(name); ++n)
        name = base + " " + n;
    return name;
}

namespace {

// The path an ASF import kept on the reference nodes under node, or "".
VString KeptAsfFile(VQmtNode* node)
{
    if (node == nullptr)
        return VString();
    // The node is looked at before its children, so the search runs depth first and the first path
    // that is not empty wins. A property that is missing or empty does not end the search.
    VQmtProperty kept = node->FindProperty(VQmtReaderAcclaimAsf::kAsfFileProperty);
    VString path;
    if (kept.IsValid() && kept.Get(&path, eQmtString) && path.GetLen() > 0)
        return path;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        path = KeptAsfFile(node->GetChild(i));
        if (path.GetLen() > 0)
            return path;
    }
    return VString();
}

// Whether something stands at path: looked at, never opened, so that a
// FIFO there is refused with its reason instead of keeping the read waiting.
bool Readable(const VString& path)
{
    // stat follows symbolic links, so a dangling link counts as absent. Permission to read the
    // file is not tested here and shows only when it is opened.
    struct stat info;
    return path.GetLen() > 0 && ::stat(path.Buffer(), &info) == 0;
}

} // namespace

// Each source is tried only while path is still empty. A file named in the option is therefore
// final: when it cannot be read the call fails instead of moving on to the next source.
bool VQmtReaderAcclaimAmc::FindSkeleton(VQmtScene& scene, VQmtStreamOptionsMotionReader& options)
{
    VString path;
    options.GetOption(kAsfFileOption).Get(&path, eQmtString);
    // Used only in the error message; it has to change together with path so that the message
    // names the right source.
    const char* from = "the option \"ASF FILE\"";
    if (path.GetLen() == 0) {
        // The two spellings are different files where the file system distinguishes case; the
        // lower case one wins when both exist.
        for (const char* extension : {".asf", ".ASF"}) {
            const VString beside = ChangeFileExtension(mFileName.Buffer(), extension);
            if (Readable(beside)) {
                path = beside;
                from = "beside the AMC file";
                break;
            }
        }
    }
    if (path.GetLen() == 0) {
        // This path is not tested with Readable. If the file has moved since the import, opening
        // it fails below and the message gives both the path and its source.
        path = KeptAsfFile(scene.GetRootNode());
        from = "the skeleton already in the scene";
    }
    if (path.GetLen() == 0) {
        const VString name = ExtractFileName(mFileName.Buffer(), false);
        mError.SetLastError(eStreamOptionsNotSet,
                            (VString("no skeleton for the motion of ") + ExtractFileName(mFileName.Buffer(), true) +
                             ": an AMC file needs its ASF skeleton; name it in the option \"ASF FILE\", put " +
                             name + ".asf beside it, or import the ASF file first")
                                .Buffer());
        return false;
    }
    VQmtFileAcclaimAsf file(false);
    // Held until the options take it: a read that memory runs out in gives it back.
    std::unique_ptr<VQmtAsfScene> skeleton(new VQmtAsfScene());
    const bool opened = file.Open(path.Buffer(), "r");
    if (opened)
        RecordOpenedFile(path.Buffer());
    // The && keeps a file that did not open from being parsed. Read asks whether to remove
    // dummies, the opposite of what the option says, hence the negation.
    const bool read = opened &&
                      file.Read(skeleton.get(), !VMotionOptions::GetBool(options, "DUMMY NODES"),
                                VMotionOptions::GetBool(options, "BASE T IN OFFSET"),
                                VMotionOptions::GetBool(options, "BASE R IN PREROTATION"));
    if (!read) {
        const VString reason = file.GetReadError().GetLen() > 0 ? file.GetReadError() : VString("it cannot be opened");
        mError.SetLastError(eStreamOptionsNotSet, (VString("the skeleton file ") + path + " (" + from +
                                                   ") cannot be read: " + reason)
                                                      .Buffer());
        return false;
    }
    options.SetASFScene(skeleton.release(), true);
    // Set only after success, so that Read can tell a skeleton loaded here from one that came with
    // the options.
    mSkeletonFile = VFullPath(path.Buffer());
    return true;
}

// The steps that can return false come first and leave the scene's nodes and takes alone; the
// merge starts only once the AMC file has been read.
bool VQmtReaderAcclaimAmc::Read(VQmtDocument* document, VQmtStreamOptions* streamOptions)
{
    VQmtScene* scene = nullptr;
    // scene is dereferenced below without a test, so BeginRead has to set it whenever it returns
    // options.
    VQmtStreamOptionsMotionReader* options = BeginRead(document, streamOptions, scene);
    if (options == nullptr)
        return false;
    // Cleared for each read; a path left from an earlier one would otherwise be stored on the
    // reference node of a different skeleton.
    mSkeletonFile = VString();
    if (options->GetASFScene() == nullptr && !FindSkeleton(*scene, *options))
        return false;
    VQmtAsfScene* skeleton = options->GetASFScene();
    const bool baseT = VMotionOptions::GetBool(*options, "BASE T IN OFFSET");
    const bool baseR = VMotionOptions::GetBool(*options, "BASE R IN PREROTATION");
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const double span = period.GetSecondDouble() * VQmtFileAcclaimAmc::kMaxFrameIndex;
    // Both tests are written as negated comparisons so that NaN, which fails every comparison, is
    // refused too. A negative period is caught by span >= 0.0.
    if (!(std::fabs(start.GetSecondDouble()) < kMotionMaxSeconds) || !(span >= 0.0 && span < kMotionMaxSeconds * 1e3))
        return Corrupted("the frames' times lie beyond what a take can hold");
    if (!File()->Read(skeleton, options, baseT, baseR))
        return Corrupted(File()->GetReadError());

    // Generated once and used for the merge, the take info and the current take. Asking again
    // after the take exists would give a name with a number added.
    VString take = GenerateTakeName(*scene, mFileName);
    const bool limits = VMotionOptions::GetBool(*options, "LIMITS");
    VQmtNode* target = scene->GetRootNode();
    if (VMotionOptions::GetBool(*options, "CREATE REFERENCE NODE")) {
        // A skeleton named "man" gives "man:reference", one without a name "ASF:reference". The
        // ASF reader builds the name the same way, which lets the search below find the node of an
        // earlier import.
        VString name = VString(skeleton->GetName()[0] != '\0' ? skeleton->GetName() : "ASF") + ":reference";
        VQmtNode* reference = scene->GetRootNode()->FindChild(name.Buffer(), true);
        if (reference == nullptr)
            reference = VQmtNode::Create(scene, name.Buffer());
        scene->GetRootNode()->AddChild(reference);
        target = reference;
        // The skeleton's file, as an ASF import keeps it: a write of this
        // skeleton keeps the DOFs and limits it gives the bones.
        if (mSkeletonFile.GetLen() > 0 && !reference->FindProperty(VQmtReaderAcclaimAsf::kAsfFileProperty).IsValid()) {
            // Reached only when this read loaded the ASF file itself and the node has no such
            // property yet; a path kept earlier stays as it is.
            VQmtProperty kept =
                VQmtProperty::Create(reference, VQmtReaderAcclaimAsf::kAsfFileProperty, DTString, "", true);
            if (kept.IsValid())
                kept.Set(&mSkeletonFile, eQmtString);
        }
    }
    // baseT and baseR are the values the AMC parse was given, so parsing and merging agree on
    // where base values are held.
    skeleton->MergeASFToQMT(&mManager, target, take.Buffer(), limits, baseT, baseR);
    // The samples now live in the curves.
    skeleton->ReleaseSamples();

    // The last frame lies count - 1 periods after the first: 120 frames at 30 per second from 0
    // end at 119/30, about 3.97 seconds. With one frame or none, stop equals start.
    const VTime stop = count > 0 ? start + period * (count - 1) : start;
    VQmtTakeInfo info;
    info.mName = take;
    info.mLocalTimeSpan = VTimeSpan(start, stop);
    info.mReferenceTimeSpan = VTimeSpan(start, stop);
    info.mSpansGiven = true;
    scene->SetTakeInfo(info);
    scene->SetCurrentTake(const_cast<char*>(take.Buffer()));
    // The scene runs at the file's rate, whatever mode it has.
    if (VQmtGlobalTimeSettings* settings = scene->GetGlobalTimeSettings())
        settings->SetFrameRate(VMotionOptions::GetDouble(*options, "FRAME RATE"));
    // The result does not depend on this report: the read succeeds whatever it finds.
    VMotionReadWarning::ReportNonFinite(mManager, mFileName.Buffer(), *File(), mMessage);
    return true;
}
