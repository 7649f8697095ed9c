// The frame of a version-7 file: create, close, the order of the sections,
// the header and the password record.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/core/IProgress.h"
#include "base/core/VError.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/RestoreSteps.h"
#include "vqmtio/qmt6/VQmtTemporaryConnections.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The file version of every file written here.
const int kQmt7FileVersion = 7000;

} // namespace

// The export mode starts as 1, binary. Ids start at 1 because 0 belongs to the scene's root node.
// Of the two stream pointers, mFile is owned and deleted here, while mFileInUse just points at the
// stream of the current write, which may be the caller's.
VQmtWriterQmt7Impl::VQmtWriterQmt7Impl(VQmtSdkManager& manager, VQmtExporter* exporter, VError& error)
    : mFile(nullptr), mFileInUse(nullptr), mManager(manager), mExporter(exporter), mError(error), mOptions(nullptr),
      mReferences(new VTypeWriteReferences), mExportMode(1), mDefinitions(new VTypeDefinition), mScene(nullptr),
      mDocument(nullptr), mNextObjectId(1), mCollapseDocument(nullptr)
{
}

VQmtWriterQmt7Impl::~VQmtWriterQmt7Impl()
{
    delete mFile;
}

// ---- File ------------------------------------------------------------------------------------

void VQmtWriterQmt7Impl::SetStreamError(int fallback)
{
    // Two stream errors have a writer error of their own; the rest become the fallback, with the
    // stream's text kept. The caller must have made mFile already.
    const int streamError = mFile->GetLastErrorID();
    const int id = streamError == VQmt::eFileCorrupted    ? VQmtWriter::eFileCorrupted
                   : streamError == VQmt::eFileNotCreated ? VQmtWriter::eFileNotCreated
                                                          : fallback;
    mError.SetLastError(id, mFile->GetLastErrorString());
}

// A stream object left from an earlier call is used again. The mode becomes two flags, binary and
// encrypted: 0 gives false and false, 1 gives true and false, 2 gives true and true. A null name
// is treated as an empty one.
bool VQmtWriterQmt7Impl::FileCreate(const char* fileName)
{
    if (mFile == nullptr)
        mFile = new VQmt;
    const VString path = MakeFullPathPosix(VGetCurrentDirectory(), fileName != nullptr ? fileName : "");
    mFile->Qmt7Support(true);
    if (mFile->ProjectCreateEmpty(path, kQmt7FileVersion, mExportMode != 0, mExportMode == 2))
        return true;
    SetStreamError(VQmtWriter::eUnidentifiedError);
    return false;
}

// The stream object is deleted whether or not closing worked, so a second call reports
// eFileNotOpened. Its error has to be copied into mError before that, as the text goes with it.
bool VQmtWriterQmt7Impl::FileClose()
{
    if (mFile == nullptr) {
        mError.SetLastErrorID(VQmtWriter::eFileNotOpened);
        return false;
    }
    const bool closed = mFile->ProjectClose();
    if (!closed) {
        if (mFile->GetLastErrorID() == VQmt::eFileNotOpened)
            mError.SetLastErrorID(VQmtWriter::eFileNotOpened);
        else if (mFile->GetLastErrorID() == VQmt::eNoSpaceLeft)
            mError.SetLastError(VQmtWriter::eOutOfDiskSpace, mFile->GetLastErrorString());
        else
            mError.SetLastError(VQmtWriter::eUnidentifiedError, mFile->GetLastErrorString());
    }
    delete mFile;
    mFile = nullptr;
    return closed;
}

// The stream object stays, so IsFileOpen still answers true and FileClose remains the call that
// releases it. After FileClose there is nothing left to discard and this does nothing.
void VQmtWriterQmt7Impl::DiscardFile()
{
    if (mFile != nullptr)
        mFile->ProjectClear();
}

// ---- Options ---------------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::GetOptionBool(const char* name, bool fallback) const
{
    return mOptions != nullptr ? mOptions->GetBoolOption(name, fallback) : fallback;
}

// The fallback answers for missing options, an unknown name, a type other than integer and a
// failed read alike, so a caller cannot tell these apart.
int VQmtWriterQmt7Impl::GetOptionInt(const char* name, int fallback) const
{
    if (mOptions == nullptr)
        return fallback;
    const VQmtProperty option = mOptions->GetOption(name);
    int value = fallback;
    if (!option.IsValid() || option.GetPropertyDataType().GetType() != eQmtInteger || !option.Get(&value, eQmtInteger))
        return fallback;
    return value;
}

VString VQmtWriterQmt7Impl::GetOptionString(const char* name) const
{
    return mOptions != nullptr ? mOptions->GetStringOption(name) : VString();
}

void VQmtWriterQmt7Impl::SetOptionBool(const char* name, bool value)
{
    if (mOptions == nullptr)
        return;
    VQmtProperty option = mOptions->GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
        option.Set(&value, eQmtBool);
}

// Error ids count from 0 upwards, so a negative id means no error. No stream at all is not a
// failure here.
bool VQmtWriterQmt7Impl::StreamFailed() const
{
    return mFileInUse != nullptr && mFileInUse->GetLastErrorID() >= 0;
}

// WriteSections calls this after section writers whose own answer it ignores, so the stream's
// error state is what decides whether such a section succeeded. A full disk keeps its own id;
// other stream errors become eUnidentifiedError.
bool VQmtWriterQmt7Impl::SectionOk()
{
    if (!StreamFailed())
        return true;
    const int id = mFileInUse->GetLastErrorID() == VQmt::eNoSpaceLeft ? VQmtWriter::eOutOfDiskSpace
                                                                        : VQmtWriter::eUnidentifiedError;
    mError.SetLastError(id, mFileInUse->GetLastErrorString());
    return false;
}

// Binary streams get no comments. In ASCII the title stands above a rule of 66 dashes, with an
// empty comment before and after.
void VQmtWriterQmt7Impl::Comments(const char* title)
{
    VQmt* file = File();
    if (file == nullptr || file->IsBinary())
        return;
    file->WriteComments("");
    file->WriteComments(title);
    file->WriteComments(std::string(66, '-').c_str());
    file->WriteComments("");
}

// ---- Header and password ---------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteQmtHeader(VQmtDocument* document)
{
    VQmt* file = File();
    bool ok = file->ProjectWrite_BeginFileHeader();
    if (ok) {
        // The header says that it carries no creation time: a time stamp would differ from write
        // to write, against the rule that the same scene gives the same file.
        VQmtFileHeaderInfo info;
        info.mFileVersion = kQmt7FileVersion;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        ok = file->ProjectWrite_BeginExtendedHeader() && file->ProjectWrite_WriteExtendedHeader(&info);
        if (ok && document != nullptr)
            WriteDocumentInfo(document->GetDocumentInfo());
        // The end call stands before "&& ok" so that it runs even after a failed step; swapping
        // the two would leave the extended header open. The result of WriteDocumentInfo is not
        // looked at, but a stream error it causes is found by the check below.
        ok = file->ProjectWrite_EndExtendedHeader() && ok;
        ok = ok && file->ProjectWrite_EndFileHeader();
    }
    if (ok && file->GetLastErrorID() < 0)
        return true;
    const int streamError = file->GetLastErrorID();
    const int id = streamError == VQmt::eFileCorrupted    ? VQmtWriter::eFileCorrupted
                   : streamError == VQmt::eFileNotCreated ? VQmtWriter::eFileNotCreated
                                                          : VQmtWriter::eUnidentifiedError;
    // A step can answer false without a stream error; the id is then negative and the fixed text
    // stands in for the stream's.
    mError.SetLastError(id, streamError >= 0 ? file->GetLastErrorString() : "The file header was not written.");
    return false;
}

// Needs both the option that enables the password and a password that is not empty; otherwise no
// record is written.
void VQmtWriterQmt7Impl::WritePassword()
{
    if (!GetOptionBool("PASSWORD ENABLE", false))
        return;
    const VString password = GetOptionString("PASSWORD");
    if (!password.IsEmpty())
        File()->WritePassword(password);
}

// ---- Write -----------------------------------------------------------------------------------

void VQmtWriterQmt7Impl::Warn(const std::string& text)
{
    // The search keeps each text once and in the order first met, so a problem repeated on a
    // thousand objects gives one warning if its text is the same.
    if (std::find(mWarnings.begin(), mWarnings.end(), text) == mWarnings.end())
        mWarnings.push_back(text);
}

// Prepares the state of one write, lets WriteSections do the work and undoes the changes through
// finish, which runs after a normal return and before an exception is passed on.
bool VQmtWriterQmt7Impl::Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    if (document == nullptr) {
        mError.SetLastErrorID(VQmtWriter::eInvalidDocumentHandle);
        return false;
    }
    mDocument = document;
    mScene = dynamic_cast<VQmtScene*>(document);
    mOptions = nullptr;
    mWarnings.clear();
    // Ids begin again with each write: the first object named after the root gets 1, also when the
    // same writer writes a second time.
    mObjectIds.clear();
    mNextObjectId = 1;
    mObjectsWritten = 0.0;
    VQmtStreamOptionsQmtWriter* defaults = nullptr;
    IProgress* progress = nullptr;
    std::unique_ptr<VQmtTemporaryConnections> connections;
    bool collapse = false;
    // Whatever stops the write, the document gets back what was changed for
    // it, in the reverse order of the changes: the connections of the write,
    // then the external objects go back to their documents.
    const auto finish = [&] {
        connections.reset();
        if (collapse)
            RestoreSteps::RunToTheEnd([this] { RemoveCollapsedExternalObjects(); });
        // These are cleared after the collapsed objects have gone back, and mOptions before
        // defaults is destroyed, so that it does not point at a destroyed object. Options that
        // came from the caller are not destroyed.
        mFileInUse = nullptr;
        mOptions = nullptr;
        if (defaults != nullptr)
            defaults->Destroy();
        mScene = nullptr;
        mDocument = nullptr;
        mObjectIds.clear();
        if (progress != nullptr) {
            progress->ProgressDone();
            progress->Destroy(0);
        }
    };
    bool ok = false;
    // WriteSections reports through references to defaults, collapse and connections, so finish
    // sees what was already changed even when an exception cuts the sections short.
    try {
        progress = VGetGlobalProgress();
        progress->ProgressBegin();
        ok = WriteSections(document, options, stream, defaults, collapse, connections);
        progress->CloseSection();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return ok;
}

// Runs the sections in file order. Once ok is false, the steps guarded by it are passed over,
// which keeps the first error in place, while the password record and the closing of the section
// still take place.
bool VQmtWriterQmt7Impl::WriteSections(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream,
                                       VQmtStreamOptionsQmtWriter*& defaults, bool& collapse,
                                       std::unique_ptr<VQmtTemporaryConnections>& connections)
{
    bool ok = true;
    if (options != nullptr && options->Is(VQmtStreamOptionsMotionWriter::ClassId)) {
        // The motion writers' options ask for the native defaults with
        // animation on.
        defaults = VQmtStreamOptionsQmtWriter::Create(&mManager, "");
        defaults->Reset();
        VQmtProperty animation = defaults->GetOption("ANIMATION");
        const bool on = true;
        if (animation.IsValid() && animation.GetPropertyDataType().GetType() == eQmtBool)
            animation.Set(&on, eQmtBool);
        mOptions = defaults;
    } else if (options != nullptr && options->Is(VQmtStreamOptionsQmtWriter::ClassId)) {
        mOptions = options;
    } else {
        // Null options end here too, as do options of a class other than the two above.
        mError.SetLastErrorID(VQmtWriter::eStreamOptionsNotSet);
        ok = false;
    }

    // A stream given by the caller wins over the writer's own file, even when that file is open.
    mFileInUse = stream != nullptr ? stream : mFile;
    if (ok && mFileInUse == nullptr) {
        mError.SetLastErrorID(VQmtWriter::eFileNotCreated);
        ok = false;
    }
    VGetGlobalProgress()->DivideSection(1);

    if (ok)
        SetCompressionOptions();
    if (ok)
        ok = WriteQmtHeader(document);
    // External objects are copied into the file for the length of the
    // write; they go back to their documents when it ends, whatever
    // happens.
    collapse = GetOptionBool("COLLAPSE EXTERNALS", true);
    // The collapse flag was set before any object moves, so a collapse that fails half-way is
    // undone as well. It can also be true when nothing was collapsed, because an earlier step
    // failed; RemoveCollapsedExternalObjects is then called with nothing moved.
    if (ok && collapse)
        ok = CollapseExternalObjects(document);
    // The file keeps materials, textures and media as connections; the
    // document has them for the length of the write.
    if (ok)
        connections.reset(new VQmtTemporaryConnections(*document));
    if (ok)
        ok = WriteDocumentsSection(document);
    if (ok) {
        // A fresh table for each write keeps references of an earlier document out of this one;
        // the object headers look up instanced objects in it.
        mReferences.reset(new VTypeWriteReferences);
        ok = WriteReferenceSection(document, *mReferences);
    }
    if (ok) {
        // The definitions count the objects of this write alone.
        mDefinitions.reset(new VTypeDefinition);
        WriteObjectDefinition(document);
        ok = SectionOk();
    }
    if (ok) {
        WriteObjectProperties(document);
        ok = SectionOk();
    }
    // The password record goes into the file whatever came before: a file
    // that is kept must never lose its protection.
    if (mOptions != nullptr && mFileInUse != nullptr)
        WritePassword();
    // The scene-wide settings go before the connections, so that
    // "Connections" stays the last record of the main section: a reader
    // tells a file cut short by its absence.
    if (ok && mScene != nullptr)
        ok = WriteGlobalSettings();
    // The takes and the embedded files, like the settings, go before the
    // connections.
    if (ok) {
        WriteTakesAndAnimation(document);
        ok = SectionOk();
    }
    if (ok) {
        WriteEmbeddedFiles(document);
        ok = SectionOk();
    }
    if (ok) {
        WriteObjectConnections(document);
        ok = SectionOk();
    }
    // The caller's stream keeps its main section open and gets no extension section; both steps
    // belong to the writer's own file.
    if (stream == nullptr && mFileInUse != nullptr) {
        mFileInUse->ProjectCloseSection();
        if (ok)
            ok = SectionOk();
        // WriteExtensionSection stands before ok in the condition, so it is called after a failed
        // section too. Its true answer means that something was written, and the stream is then
        // checked, provided no earlier error would be overwritten.
        if (mScene != nullptr && mOptions != nullptr && WriteExtensionSection(*mScene, 0) && ok)
            ok = SectionOk();
    }
    return ok;
}
