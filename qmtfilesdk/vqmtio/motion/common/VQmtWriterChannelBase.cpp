/*
 * Drives the writing of sampled node motion to a text file, leaving the layout to the derived
 * format. FileCreate opens the file object, then Write checks its arguments, gathers the nodes,
 * calls WriteNodes and closes the file, adding warnings about what the format can't hold. Text
 * sent through Print shares one failure flag, mPrintFailed, which Write tests before it closes the
 * file. Failures met once the options are accepted mostly go through Failed, which sets the error
 * and runs PostprocessScene.
 */
#include "vqmtio/motion/common/VQmtWriterChannelBase.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VTextFile.h"

VQmtWriterChannelBase::VQmtWriterChannelBase(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterChannelBase::~VQmtWriterChannelBase()
{
    delete mFile;
}

bool VQmtWriterChannelBase::FileCreate(const char* fileName)
{
    if (mFile != nullptr)
        FileClose();
    mFile = fileName != nullptr ? CreateFile() : nullptr;
    if (mFile == nullptr || !mFile->Open(fileName, "w")) {
        // The reason is copied into a string before the file object that reported it is deleted.
        const std::string reason = mFile != nullptr ? mFile->GetWriteError() : "";
        delete mFile;
        mFile = nullptr;
        std::string text = "Cannot open file \"";
        text += fileName != nullptr ? fileName : "";
        text += reason.empty() ? "\" for writing." : "\" for writing: " + reason;
        mError.SetLastError(eFileNotOpened, text.c_str());
        return false;
    }
    mFileName = fileName;
    mPrintFailed = false;
    return true;
}

bool VQmtWriterChannelBase::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    delete mFile;
    mFile = nullptr;
    return true;
}

bool VQmtWriterChannelBase::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtWriterChannelBase::GetWriteOptions()
{
    // A null result is passed on to the caller; the format's own values are set only on options
    // that exist.
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr)
        SetWriteOptions(*options);
    return options;
}

// The default hooks change nothing, and their result is ignored by Write and Failed.
bool VQmtWriterChannelBase::PreprocessScene(VQmtScene&)
{
    return false;
}

bool VQmtWriterChannelBase::PostprocessScene(VQmtScene&)
{
    return false;
}

void VQmtWriterChannelBase::FillNodeArray(std::vector<VQmtNode*>& nodes, VQmtNode* root)
{
    // Depth first, each node before its children, without recursion: a
    // scene may be deep.
    std::vector<VQmtNode*> pending{root};
    std::vector<VQmtNode*> markers;
    // The array may already hold nodes, so the fallback below compares with this size instead of
    // testing for empty.
    const size_t first = nodes.size();
    while (!pending.empty()) {
        VQmtNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr)
            continue;
        VQmtNodeAttribute* attribute = node->GetNodeAttribute();
        const VQmtNodeAttribute::EAttributeType type =
            attribute != nullptr ? attribute->GetAttributeType() : VQmtNodeAttribute::eNull;
        // A selected node of any type but the optical reference is taken, the root included. Its
        // children are visited either way.
        if (type != VQmtNodeAttribute::eOpticalReference && node->GetSelected())
            nodes.push_back(node);
        if (type == VQmtNodeAttribute::eMarker)
            markers.push_back(node);
        // Pushed last to first, because the stack hands back the newest entry: children A, B, C
        // are visited as A, B, C.
        for (int i = node->GetChildCount() - 1; i >= 0; --i)
            pending.push_back(node->GetChild(i));
    }
    // Nothing selected: the scene's markers.
    if (nodes.size() == first)
        nodes.insert(nodes.end(), markers.begin(), markers.end());
}

// Gives the node's transform relative to root at this time. Both are evaluated at the same time,
// so a moving root's own motion is taken out of the result.
VQmtXMatrix VQmtWriterChannelBase::Sample(VQmtNode* node, VQmtNode* root, VTime time)
{
    const VQmtXMatrix toRoot = root->GetGlobalFromCurrentTake(time).Inverse();
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time);
    return toRoot * global;
}

// A node with no marker, no valid occlusion property or no curve counts as visible. Otherwise the
// curve is a switch with its threshold at 0.5: a value of 1 is a gap, exactly 0.5 is not.
bool VQmtWriterChannelBase::Occluded(VQmtNode* node, VTime time)
{
    VQmtMarker* marker = node->GetMarker();
    if (marker == nullptr)
        return false;
    VQmtProperty* occlusion = marker->GetOcclusion();
    VFCurve* curve = occlusion != nullptr && occlusion->IsValid() ? occlusion->GetVFCurve(nullptr) : nullptr;
    return curve != nullptr && curve->Evaluate(time) > 0.5f;
}

// Counts one gap per occluded node per frame, so two markers hidden for three frames make 6.
// Frames are the outer loop, so the one named is in the earliest frame with a gap, numbered from
// 1.
void VQmtWriterChannelBase::WarnGaps(const std::vector<VQmtNode*>& nodes, VTime start, VTime period, int count)
{
    long gaps = 0;
    std::string first;
    for (int i = 0; i < count; ++i) {
        const VTime time = start + period * i;
        for (VQmtNode* node : nodes) {
            if (!Occluded(node, time))
                continue;
            // The text closes the quotation mark that the message below opens before the name.
            if (gaps++ == 0)
                first = std::string(node->GetName()) + "\" at frame " + std::to_string(i + 1);
        }
    }
    if (gaps == 0)
        return;
    const std::string kind = mFile->GetKind();
    AddWarning((std::to_string(gaps) + (gaps == 1 ? " marker gap cannot" : " marker gaps cannot") + " be kept: a " +
                kind + " file has no gaps, so " +
                (gaps == 1 ? "it is written as a position (\"" : "they are written as positions (the first \"") +
                first + ").")
                   .c_str());
}

// Once one call has failed, later ones write nothing and return false, so WriteNodes can't resume
// after a hole in the output.
bool VQmtWriterChannelBase::Print(const char* format, ...)
{
    if (mPrintFailed || mFile == nullptr)
        return false;
    char small[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(small, sizeof(small), format, arguments);
    va_end(arguments);
    if (length < 0) {
        mPrintFailed = true;
        return false;
    }
    std::string text;
    // The length excludes the terminating zero: 511 characters fit the buffer, while 512 need a
    // string of 513 that is then cut back to 512.
    if (static_cast<size_t>(length) < sizeof(small)) {
        text = small;
    } else {
        text.resize(static_cast<size_t>(length) + 1);
        // The first formatting used up the argument list, so it must be started again.
        va_start(arguments, format);
        std::vsnprintf(&text[0], text.size(), format, arguments);
        va_end(arguments);
        text.resize(static_cast<size_t>(length));
    }
    // Passed as an argument of "%s", so a percent sign in the finished text, such as in a node
    // name, is not read as a format.
    if (mFile->Print(0, "%s", text.c_str()) < 0)
        mPrintFailed = true;
    return !mPrintFailed;
}

// Without a reason, the message names the file instead. Returns false so that Write can return the
// call itself.
bool VQmtWriterChannelBase::Failed(VQmtScene& scene, const char* reason)
{
    VString text("File not created: ");
    if (reason != nullptr && reason[0] != '\0')
        text += reason;
    else
        text += (VString("could not write \"") + mFileName + "\"").Buffer();
    mError.SetLastError(eFileNotCreated, text.Buffer());
    // The target stays as it was: FileClose drops the temporary file, and
    // leaves this error as the last.
    PostprocessScene(scene);
    return false;
}

bool VQmtWriterChannelBase::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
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
    PreprocessScene(*scene);
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    VQmtStreamOptionsMotionWriter* options = dynamic_cast<VQmtStreamOptionsMotionWriter*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (!CheckOptions(*options))
        return false;
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const VTime period = options->GetFramePeriod();
    // The first frame lies at the start, so count frames span count - 1 periods: 101 frames of
    // 0.01 s last 1 s, and 0 or 1 frame lasts none.
    const double span = period.GetSecondDouble() * (count > 0 ? count - 1 : 0);
    // The comparisons are negated so that a NaN, which fails every comparison, is refused too. A
    // negative span is refused as well.
    if (!(std::fabs(start.GetSecondDouble()) < kMaxSeconds) || !(span >= 0.0 && span < kMaxSeconds))
        return Failed(*scene, "the frames' times lie beyond what a take can hold");

    VQmtNode* root = scene->GetRootNode();
    if (VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION")) {
        // The node found becomes both the top of the search for nodes and the root given to
        // WriteNodes; without one, the scene's root stays.
        if (VQmtNode* found = FindRootNode(*scene))
            root = found;
    }
    std::vector<VQmtNode*> nodes;
    FillNodeArray(nodes, root);
    if (nodes.empty())
        return Failed(*scene, kNoMarkers);
    // Clears a failure left by an earlier Write on the same file object, which would make Print
    // refuse everything.
    mPrintFailed = false;
    const bool written = WriteNodes(nodes, root, start, period, count, *options) && !mPrintFailed;
    // The file is put in place only when it was written whole.
    if (!written || !mFile->Close())
        return Failed(*scene, mFile->GetWriteError());
    // Warnings come only after a successful close, so a failed write reports just its error. The
    // file object still exists here, and WarnGaps asks it for its kind.
    if (!HoldsGaps())
        WarnGaps(nodes, start, period, count);
    if (StartlessKind() != nullptr) {
        const std::string dropped = VMotionOptions::StartNotHeld(*options, StartlessKind());
        if (!dropped.empty())
            AddWarning(dropped.c_str());
    }
    PostprocessScene(*scene);
    return true;
}
