/*
 * Turns a scene into marker samples and feeds them to a format's file object. FileCreate must come
 * first: it gets mFileObject from the format's CreateFileObject, and Write refuses to run without
 * it. Write then picks the nodes, prints header, names, frames and footer in that order, and
 * closes the file. A write that fails after its nodes were looked for destroys mFileObject, so
 * another FileCreate is needed; after a good write the object stays until FileClose, the next
 * FileCreate or the destructor gives it back.
 */
#include "vqmtio/motion/common/VQmtWriterMotionBase.h"
#include "base/core/VWorkProgress.h"

#include <cstdio>
#include <string>

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/IQmtFileMotionBase.h"
#include "vqmtio/motion/common/VMarkerNames.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/common/VQmtWriterChannelBase.h"

VQmtWriterMotionBase::VQmtWriterMotionBase(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterMotionBase::~VQmtWriterMotionBase()
{
    if (mFileObject != nullptr)
        mFileObject->Destroy(0);
    mFileObject = nullptr;
}

bool VQmtWriterMotionBase::FileCreate(const char* fileName)
{
    if (mFileObject != nullptr)
        FileClose();
    // A reason left by an earlier open must not show up in this call's message.
    mOpenFailure.clear();
    // A null name never reaches CreateFileObject; it gives the same error as a failed open, with
    // an empty name between the quotes.
    mFileObject = fileName != nullptr ? CreateFileObject(fileName) : nullptr;
    if (mFileObject == nullptr) {
        const std::string text = "Cannot open file \"" + std::string(fileName != nullptr ? fileName : "") +
                                 "\" for writing" + (mOpenFailure.empty() ? "." : ": " + mOpenFailure);
        mError.SetLastError(eFileNotOpened, text.c_str());
        return false;
    }
    // Kept for Write, which names the file when the file object gives no reason of its own.
    mFileName = fileName;
    return true;
}

// Takes over file: the caller gets it back only when it is open, and otherwise it has been
// destroyed and must not be touched.
IQmtFileMotionBase* VQmtWriterMotionBase::OpenForWriting(IQmtFileMotionBase* file, const char* name, const char* mode)
{
    try {
        if (file->Open(name, mode))
            return file;
        // The reason is copied before Destroy, since it is asked of the object that is about to
        // go.
        mOpenFailure = file->GetWriteError();
    } catch (...) {
        file->Destroy(0);
        throw;
    }
    file->Destroy(0);
    return nullptr;
}

bool VQmtWriterMotionBase::FileClose()
{
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFileObject->Destroy(0);
    mFileObject = nullptr;
    return true;
}

bool VQmtWriterMotionBase::IsFileOpen()
{
    return mFileObject != nullptr;
}

VQmtStreamOptions* VQmtWriterMotionBase::GetWriteOptions()
{
    VQmtStreamOptionsMotionWriter* options = VQmtStreamOptionsMotionWriter::Create(&mManager, "");
    if (options != nullptr)
        SetWriteOptions(options);
    return options;
}

bool VQmtWriterMotionBase::PreprocessScene(VQmtScene&)
{
    // Write does not look at this result, so false does not stop it.
    return false;
}

bool VQmtWriterMotionBase::PostprocessScene(VQmtScene&)
{
    return false;
}

// Appends one name per node in the nodes' order, so with an empty array passed in names[i] belongs
// to nodes[i].
void VQmtWriterMotionBase::FillNameArray(std::vector<VString>& names, const std::vector<VQmtNode*>& nodes)
{
    // The whole name, a subject's or name space's prefix included: every
    // marker format holds a ':' in a name, and a name read from one comes
    // back as it was.
    for (VQmtNode* node : nodes)
        names.push_back(VString(node->GetName()));
}

void VQmtWriterMotionBase::WarnNamesNotHeld(const std::vector<VString>& names)
{
    if (NamelessKind() == nullptr)
        return;
    long changed = 0;
    std::string first;
    std::string asRead;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string read = "Marker" + std::to_string(i + 1);
        // The count goes up only for a name that differs, and only the first such name is kept.
        // For "Marker1", "Hip", "Knee" a read gives Marker1, Marker2, Marker3: changed ends at 2,
        // and the warning shows "Hip" reading back as "Marker2".
        if (read != names[i].Buffer() && changed++ == 0) {
            first = names[i].Buffer();
            asRead = read;
        }
    }
    if (changed == 0)
        return;
    AddWarning((std::to_string(changed) + (changed == 1 ? " marker name is" : " marker names are") + " not kept: " +
                NamelessKind() + " files hold no names, and a read names the markers Marker1, Marker2, ...: \"" +
                first + "\" reads back as \"" + asRead + "\".")
                   .c_str());
}

// Overwrites samples in place, so it must already hold as many elements as nodes.
void VQmtWriterMotionBase::UpdateTranslationArray(std::vector<VQmtVector4>& samples,
                                                  const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime time,
                                                  bool gapsAsValidData)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        VQmtNode* node = nodes[i];
        const VQmtVector4 t = VQmtWriterChannelBase::Sample(node, root, time).GetT();
        // The fourth component carries the occlusion: 1.0 for a hidden marker, 0.0 for a visible
        // one. The position is filled in either way, and with gapsAsValidData every sample counts
        // as visible.
        const double w = !gapsAsValidData && VQmtWriterChannelBase::Occluded(node, time) ? 1.0 : 0.0;
        samples[i] = VQmtVector4(t[0], t[1], t[2], w);
    }
}

bool VQmtWriterMotionBase::Write(VQmtDocument* document, VQmtStreamOptions* streamOptions)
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
    if (mFileObject == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    VQmtStreamOptionsMotionWriter* options = dynamic_cast<VQmtStreamOptionsMotionWriter*>(streamOptions);
    if (options == nullptr) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    VQmtNode* root = scene->GetRootNode();
    // The root found here is both where the nodes are gathered and what positions are relative to.
    // When none is found, the scene's own root stays.
    if (VMotionOptions::GetBool(*options, "FROM GLOBAL POSITION")) {
        if (VQmtNode* found = FindRootNode(*scene))
            root = found;
    }
    std::vector<VQmtNode*> nodes;
    VQmtWriterChannelBase::FillNodeArray(nodes, root);
    if (nodes.empty()) {
        mError.SetLastError(eFileNotCreated, (std::string("File not created: ") + VQmtWriterChannelBase::kNoMarkers).c_str());
        mFileObject->Destroy(0);
        mFileObject = nullptr;
        PostprocessScene(*scene);
        return false;
    }
    std::vector<VString> names;
    FillNameArray(names, nodes);
    // Said before the file is written: memory short for it then fails the
    // write before anything is put in place. A file that holds names gets
    // one for every marker.
    if (NamelessKind() == nullptr)
        AddWarning(VMarkerNames::NameUnnamed(names, "the scene").c_str());
    WarnNamesNotHeld(names);
    std::vector<VQmtVector4> samples(nodes.size());

    // A negative count is taken as 0: header, names and footer are still printed, with no frame
    // between them.
    int count = VMotionOptions::GetInt(*options, "FRAME COUNT");
    if (count < 0)
        count = 0;
    const VTime start = VMotionOptions::GetTime(*options, "START");
    const double rate = VMotionOptions::GetDouble(*options, "FRAME RATE");
    const VTime period = options->GetFramePeriod();
    const bool gaps = VMotionOptions::GetBool(*options, "GAPS AS VALID DATA");
    // In C3D a negative scale factor marks data stored as floating point numbers, a positive one
    // data stored as integers.
    const double scale = VMotionOptions::GetBool(*options, "C3D REAL FORMAT") ? -1.0 : 1.0;

    const int markers = static_cast<int>(nodes.size());
    bool written = mFileObject->PrintHeader(markers, start, count, rate, scale);
    // The call stands before "&& written", so the names are printed even after a failed header,
    // and that failure is still remembered.
    written = mFileObject->PrintAnimationHeader(names) && written;
    // Frames are numbered from 1 but timed from 0: with a count of 3 the times are start, start +
    // period and start + 2 * period. The first failed frame ends the loop.
    for (int i = 1; i <= count && written; ++i) {
        const VTime time = start + period * (i - 1);
        UpdateTranslationArray(samples, nodes, root, time, gaps);
        written = mFileObject->PrintAnimationFrame(samples.data(), markers, time, i);
        VWorkProgress::Report(i, count);
    }
    written = written && mFileObject->PrintFooter();
    // The file is put in place only when it was written whole.
    if (!written || !mFileObject->Close()) {
        // The reason has to be in text before Destroy, as it comes from the file object.
        const char* reason = mFileObject->GetWriteError();
        VString text("File not created: ");
        if (reason != nullptr && reason[0] != '\0')
            text += reason;
        else
            text += (VString("could not write \"") + mFileName + "\"").Buffer();
        mError.SetLastError(eFileNotCreated, text.Buffer());
        mFileObject->Destroy(0);
        mFileObject = nullptr;
        PostprocessScene(*scene);
        return false;
    }
    if (StartlessKind() != nullptr) {
        const std::string dropped = VMotionOptions::StartNotHeld(*options, StartlessKind());
        if (!dropped.empty())
            AddWarning(dropped.c_str());
    }
    // Asked after Close, so the object must outlive the closing of its file.
    const std::string held = mFileObject->GetWriteWarning();
    if (!held.empty())
        AddWarning(held.c_str());
    PostprocessScene(*scene);
    return true;
}
