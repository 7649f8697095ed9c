#include "vqmtio/VQmtExporter.h"

#include "base/core/VWorkProgress.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFileReplacement.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOPluginRegistryBuiltins.h"
#include "vqmtio/VQmtOutOfMemory.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>
#include <utility>
#include <sys/stat.h>

QMT_OBJECT_IMPLEMENT(VQmtExporter)

namespace {

// A resampling rate closer to 0 than this is not passed to the writer.
const double kSmallestResamplingRate = 1e-10;

const char kProgressTitle[] = "Export";
const char kFolderNotFound[] = "Folder not found: ";
const char kTextFilePassword[] = "An ASCII file carries no password: write the file as binary or encrypted to "
                                 "protect it with a password, or give no password";

// The folder the file is to be created in; empty for a name without one.
// Only "/" separates folders: the system creates the file by that name, so
// a backslash is a character of the name ("back\slash.qmt" is one file
// in the current folder).
VString TargetFolder(const VString& fileName)
{
    const std::string name = static_cast<const char*>(fileName);
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return VString("");
    return slash == 0 ? VString("/") : VString(name.substr(0, slash).c_str());
}

// Why a file cannot be created in `folder`: the folder is not there, or
// the system's reason it cannot be reached (a name too long, a folder on the
// way that may not be searched). Empty when the folder is there.
VString FolderProblem(const VString& folder)
{
    struct stat info;
    const bool found = stat(folder, &info) == 0;
    const int error = found ? 0 : errno;
    if (found && S_ISDIR(info.st_mode))
        return VString("");
    // A file named as a folder, itself or on the way ("s.qmt/o.obj"): the
    // first name of the path that is no folder is said to be a file.
    std::string path = static_cast<const char*>(folder);
    if (!found && error == ENOTDIR) {
        for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            struct stat part;
            if (stat(path.substr(0, slash).c_str(), &part) == 0 && !S_ISDIR(part.st_mode)) {
                path.resize(slash);
                break;
            }
        }
    }
    struct stat named;
    if (stat(path.c_str(), &named) == 0 && !S_ISDIR(named.st_mode))
        return VString("Not a folder: \"") + path.c_str() +
               (S_ISREG(named.st_mode) ? "\" is a file, not a folder" : "\" is not a folder");
    if (found || error == ENOENT || error == ENOTDIR)
        return VString(kFolderNotFound) + folder;
    return VString(std::strerror(error));
}

} // namespace

VQmtExporter::VQmtExporter(VQmtSdkManager& manager, const char* name)
    : VQmtIO(manager, name), mFormatId(-1), mWriter(nullptr), mResamplingRate(0.0), mRenamingMode(0)
{
    if (VQmtIOPluginRegistry* registry = GetRegistry())
        mFormatId = registry->GetNativeWriterFormat();
}

VQmtExporter::~VQmtExporter()
{
    DeleteWriter();
    mMessage.Empty();
}

int VQmtExporter::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtIO::Compare(other, mode);
}

VQmtIOPluginRegistry* VQmtExporter::GetRegistry() const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    return manager != nullptr ? manager->GetIOPluginRegistry() : nullptr;
}

bool VQmtExporter::MakeWriter()
{
    if (mWriter != nullptr)
        return true;
    VQmtSdkManager* manager = GetQmtSdkManager();
    VQmtIOPluginRegistry* registry = GetRegistry();
    if (manager != nullptr && registry != nullptr)
        mWriter = registry->CreateWriter(*manager, *this, mFormatId);
    return mWriter != nullptr;
}

void VQmtExporter::ReportFileNotCreated()
{
    const VString reason = mError.GetLastErrorString();
    if (reason.IsEmpty())
        mError.SetLastErrorID(eFileNotCreated);
    else
        mError.SetLastError(eFileNotCreated, reason);
}

void VQmtExporter::DeleteWriter()
{
    delete mWriter;
    mWriter = nullptr;
}

bool VQmtExporter::Initialize(const char* fileName)
{
    return Guarded(
        [&] {
            DeleteWriter();
            mMessage.Empty();
            mWarnings.clear();
            return VQmtIO::Initialize(fileName);
        },
        false, fileName);
}

void VQmtExporter::Reset()
{
    DeleteWriter();
    mMessage.Empty();
    mWarnings.clear();
}

bool VQmtExporter::FileClose()
{
    DeleteWriter();
    return true;
}

const char* VQmtExporter::FormatExtension() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    return registry != nullptr ? registry->GetWriterFormatExtension(mFormatId) : nullptr;
}

bool VQmtExporter::IsQMT() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    return registry != nullptr && registry->WriterIsQMT(mFormatId);
}

const char* const* VQmtExporter::GetCurrentWritableVersions() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    return registry != nullptr ? registry->GetWritableVersions(mFormatId) : nullptr;
}

void VQmtExporter::PassSettingsToWriter()
{
    mWriter->SetRenamingMode(mRenamingMode);
    if (std::fabs(mResamplingRate) > kSmallestResamplingRate)
        mWriter->SetResamplingRate(mResamplingRate);
}

bool VQmtExporter::SetFileExportVersion(VString version, int renamingMode)
{
    mExportVersion = version;
    mRenamingMode = renamingMode;
    if (mWriter == nullptr)
        return true;
    PassSettingsToWriter();
    return mWriter->SetFileExportVersion(version);
}

template <class Step>
bool VQmtExporter::Guarded(Step&& step, bool nested, const char* fileName, unsigned long* settled)
{
    // A writer stopped half-way by a throw is given up: the file it was
    // making never takes the target's place; so is a file begun while
    // memory ran short (a create that went through after a failure on its
    // way). A nested step runs inside the writer, which its caller gives up.
    auto giveUp = [&](VQmtOutOfMemory::EOutcome outcome) {
        if (nested)
            return;
        mMadeOptions.Drop();
        if (mWriter == nullptr)
            return;
        if (outcome == VQmtOutOfMemory::eThrown || mWriter->IsFileOpen()) {
            mWriter->AbandonFile();
            DeleteWriter();
        }
    };
    return VQmtOutOfMemory::Guard(step, giveUp, mError, eUnidentifiedError, "write",
                                  fileName != nullptr ? fileName : static_cast<const char*>(mFileName), settled);
}

VQmtStreamOptions* VQmtExporter::GetExportOptions()
{
    if (!Guarded([&] { return OptionsSteps() != nullptr; }, false))
        mMadeOptions.Drop();
    return mMadeOptions.Release();
}

VQmtStreamOptions* VQmtExporter::OptionsSteps()
{
    mError.ClearLastError();
    if (!MakeWriter()) {
        ReportFileNotCreated();
        return nullptr;
    }
    VQmtStreamOptions* options = mMadeOptions.Keep(mWriter->GetWriteOptions());
    if (options == nullptr)
        mError.SetLastErrorID(eUnidentifiedError);
    CopyIOSettingsTo(options, FormatExtension());
    return options;
}

void VQmtExporter::ReleaseExportOptions(VQmtStreamOptions* options)
{
    if (options != nullptr)
        options->Destroy();
}

bool VQmtExporter::FileCreate()
{
    return Guarded([&] { return CreateSteps(); }, false);
}

bool VQmtExporter::CreateSteps()
{
    if (mFileName.IsEmpty()) {
        mError.SetLastErrorID(eUninitializedFilename);
        return false;
    }
    const VString folder = TargetFolder(mFileName);
    const VString problem = folder.IsEmpty() ? VString("") : FolderProblem(folder);
    if (!problem.IsEmpty()) {
        mError.SetLastError(eFileNotCreated, problem);
        return false;
    }
    if (!MakeWriter())
        return false;
    if (mWriter->FileCreate(mFileName))
        return true;
    const int writerId = mWriter->GetLastErrorID();
    int id = eUnidentifiedError;
    if (writerId == VQmtWriter::eFileCorrupted)
        id = eFileCorrupted;
    else if (writerId == VQmtWriter::eFileNotCreated)
        id = eFileNotCreated;
    mError.SetLastError(id, mWriter->GetLastErrorString());
    DeleteWriter();
    return false;
}

void VQmtExporter::CollectWriterWarnings()
{
    mWarnings = mWriter->GetWarnings();
    for (const std::string& line : MessageLines(mMessage)) {
        if (std::find(mWarnings.begin(), mWarnings.end(), line) == mWarnings.end())
            mWarnings.push_back(line);
    }
}

std::string VQmtExporter::WrittenFileNote() const
{
    VQmtIOPluginRegistry* registry = GetRegistry();
    const char* extension = FormatExtension();
    const char* description = registry != nullptr ? registry->GetWriterFormatDescription(mFormatId) : nullptr;
    if (extension == nullptr || description == nullptr)
        return std::string();
    const std::string given = static_cast<const char*>(mFileName);
    const std::string written = IsQMT() ? static_cast<const char*>(VQmt::CreatedFileName(given.c_str())) : given;
    if (written != given)
        return "The file written is \"" + written + "\": a QMT writer adds \".qmt\" to a name that does not end in it";
    // A device or FIFO has no name of a format; a QMT writer keeps ".tmp".
    const VString own = ExtractFileExtension(given.c_str());
    const char* named = static_cast<const char*>(own);
    if (strcasecmp(named, extension) == 0 || (IsQMT() && strcasecmp(named, "tmp") == 0) ||
        VFileReplacement::Examine(given).IsSpecial())
        return std::string();
    const std::string why = named[0] != '\0' ? std::string("its name ends in \".") + named + "\"" : "its name has no extension";
    return "\"" + given + "\" was written as " + description + ", whose files end in \"." + extension + "\", but " + why +
           ": a reader that goes by the name will not take it for " + description;
}

std::string VQmtExporter::NameOnlyExtension() const
{
    const char* extension = FormatExtension();
    if (extension == nullptr || *extension == '\0')
        return std::string();
    const std::string given = static_cast<const char*>(mFileName);
    const size_t slash = given.find_last_of('/');
    const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    // ".obj", and "..obj" alike: dots and the extension, no name.
    const size_t dots = name.find_first_not_of('.');
    if (dots == 0 || dots == std::string::npos || VFileReplacement::Examine(given).IsSpecial())
        return std::string();
    if (strcasecmp(name.c_str() + dots, extension) != 0) {
        // Any other name that begins with a dot (". .obj", ".obj.obj") is
        // hidden too, and so are the files written beside it.
        return "File not created: the name \"" + name + "\" begins with a dot (it would be a hidden file): give "
               "the file a name that does not, as in \"scene." + extension + "\"";
    }
    const std::string example = "scene." + name.substr(dots);
    if (dots > 1)
        return "File not created: the name \"" + name + "\" is only dots and an extension, with no name before it "
               "(it would be a hidden file): give the file a name, as in \"" + example + "\"";
    return "File not created: the name \"" + name + "\" is only an extension, with no name before it (it would "
           "be a hidden file): give the file a name, as in \"" + example + "\"";
}

bool VQmtExporter::Export(VQmtDocument* document, VQmtStreamOptions* options)
{
    // Once the file is in place whole, memory that ran short while it was
    // closed took nothing from it.
    unsigned long settled = 0;
    return Guarded([&] { return ExportSteps(document, options, settled); }, false, nullptr, &settled);
}

bool VQmtExporter::ExportSteps(VQmtDocument* document, VQmtStreamOptions* options, unsigned long& settled)
{
    const unsigned long failuresBefore = QmtSdkAllocationFailures();
    ProgressUpdate(kProgressTitle, mFileName, "", 0.0f);
    mWarnings.clear();
    mMadeOptions.Drop();
    if (options == nullptr && IsQMT()) {
        VQmtStreamOptionsQmtWriter* qmtOptions =
            mMadeOptions.Keep(VQmtStreamOptionsQmtWriter::Create(GetQmtSdkManager(), ""));
        if (qmtOptions != nullptr) {
            // The summary's scene information and the document information
            // are brought into line.
            VQmtFileSummaryInfo& summary = qmtOptions->GetSummaryInfo();
            VQmtDocumentInfo* sceneInfo = summary.GetSceneInfo();
            VQmtDocumentInfo* documentInfo = document != nullptr ? document->GetDocumentInfo() : nullptr;
            if (documentInfo != nullptr && sceneInfo != nullptr) {
                *documentInfo = *sceneInfo;
            } else if (documentInfo != nullptr) {
                // The summary holds the copy from the moment it is made (a
                // copy short of memory goes with the options).
                VQmtDocumentInfo* info = VQmtDocumentInfo::Create(GetQmtSdkManager(), "");
                if (info != nullptr) {
                    summary.SetSceneInfo(info);
                    *info = *documentInfo;
                }
            } else if (documentInfo == nullptr && sceneInfo != nullptr && document != nullptr) {
                VQmtDocumentInfo* info = VQmtDocumentInfo::Create(GetQmtSdkManager(), "");
                if (info != nullptr) {
                    try {
                        *info = *sceneInfo;
                        document->SetDocumentInfo(info);
                    } catch (...) {
                        if (document->GetDocumentInfo() != info)
                            info->Destroy();
                        throw;
                    }
                }
            }
        }
        CopyIOSettingsTo(qmtOptions, FormatExtension());
        options = qmtOptions;
    }

    mError.ClearLastError();
    // A text file would be written in clear with the password dropped:
    // refused before anything is created.
    if (options != nullptr && MakeWriter() && mWriter->WritesText() &&
        options->GetBoolOption("PASSWORD ENABLE", false) && !options->GetStringOption("PASSWORD").IsEmpty()) {
        mError.SetLastError(ePasswordError, kTextFilePassword);
        DeleteWriter();
        mMadeOptions.Drop();
        ProgressUpdate(kProgressTitle, mFileName, "", 100.0f);
        return false;
    }
    // Frames no take runs at, or more than the take holds, are refused
    // before anything is created: a rate of 0 would write a file that no
    // reader takes, and a rate or count out of bounds a file without end.
    if (const VQmtStreamOptionsMotionWriter* motion = dynamic_cast<const VQmtStreamOptionsMotionWriter*>(options)) {
        const std::string refusal = motion->FramesRefusal();
        if (!refusal.empty()) {
            mError.SetLastError(eStreamOptionsNotSet, ("The motion cannot be written: " + refusal + ".").c_str());
            DeleteWriter();
            mMadeOptions.Drop();
            ProgressUpdate(kProgressTitle, mFileName, "", 100.0f);
            return false;
        }
    }
    // A name that is only the format's extension (".obj") names a hidden
    // file with no name of its own, and its side files (".mtl") with it:
    // a slip of the command line, refused before anything is created.
    // "-" stands for standard output on a command line, and a program that
    // means it so passes its name (/dev/stdout): taken as a file, it would
    // leave a stray "-" (or "-.qmt") where the program ran.
    const std::string onlyExtension =
        std::string(static_cast<const char*>(mFileName)) == "-"
            ? "File not created: \"-\" names standard output on a command line, not a file: give the file a name "
              "(\"./-\" for a file of that name)"
            : NameOnlyExtension();
    if (!onlyExtension.empty())
        mError.SetLastError(eFileNotCreated, onlyExtension.c_str());
    if (!onlyExtension.empty() || !FileCreate()) {
        ReportFileNotCreated();
        mMadeOptions.Drop();
        ProgressUpdate(kProgressTitle, mFileName, "", 100.0f);
        return false;
    }
    ProgressUpdate(kProgressTitle, mFileName, "", 10.0f);

    if (options == nullptr) {
        options = mMadeOptions.Keep(mWriter->GetWriteOptions());
        CopyIOSettingsTo(options, FormatExtension());
    }
    PassSettingsToWriter();
    mWriter->SetFileExportVersion(mExportVersion);

    // What the export tells of the file is made before the writer runs: a
    // writer that puts its file in place inside Write leaves nothing after
    // it that may fail the export.
    std::string note = WrittenFileNote();
    bool result = false;
    if (document != nullptr) {
        if (VQmtDocumentInfo* info = document->GetDocumentInfo()) {
            const VString path = VCleanPath(mFileName);
            XRefSetDocumentInfoUrl(info, kSrcDocumentUrlProperty, path);
            XRefSetDocumentInfoUrl(info, kDocumentUrlProperty, path);
        }
        // Memory that ran short before the writer starts fails the export
        // there: a writer that puts its file in place inside Write would
        // otherwise replace the target on the way to a failed export.
        if (QmtSdkAllocationFailures() == failuresBefore) {
            // The writer's loops tell how far they have come.
            const VWorkProgress::Span work(10, 90);
            result = mWriter->Write(document, options);
        }
    }
    // The file is in place only once it is closed: a close that cannot put
    // it there (a folder or a full disk where the file should go) fails the
    // export, with the writer's reason.
    // A file made while memory ran short may lack what could not be held: it
    // does not replace the target either.
    if (QmtSdkAllocationFailures() != failuresBefore) {
        mWriter->AbandonFile();
        result = false;
    }
    if (result && mWriter->IsFileOpen() && !mWriter->FileClose())
        result = false;
    try {
        mWriter->GetMessage(mMessage);
        CollectWriterWarnings();
        if (result && !note.empty())
            mWarnings.push_back(std::move(note));
        FinishExport(result);
    } catch (const std::bad_alloc&) {
        // Once the file is in place whole, memory short for a warning or a
        // progress report takes nothing from the export.
        if (!result)
            throw;
    }
    DeleteWriter();
    mMadeOptions.Drop();
    if (result)
        settled = QmtSdkAllocationFailures();
    return result;
}

void VQmtExporter::FinishExport(bool result)
{
    ProgressUpdate(kProgressTitle, mFileName, "", 90.0f);
    if (result) {
        mError.ClearLastError();
    } else {
        // The reason the writer gave; a full disk only when it said so.
        const int writerId = mWriter->GetLastErrorID();
        if (writerId == VQmtWriter::eOutOfDiskSpace)
            mError.SetLastError(eOutOfDiskSpace, mWriter->GetLastErrorString());
        else if (writerId == VQmtWriter::eUnidentifiedError)
            mError.SetLastError(eEmbeddedMediaError, mWriter->GetLastErrorString());
        else if (writerId >= 0)
            mError.SetLastError(eUnidentifiedError, mWriter->GetLastErrorString());
        else
            mError.SetLastError(eUnidentifiedError, "The writer stopped without giving a reason");
    }
    ProgressUpdate(kProgressTitle, mFileName, "", 100.0f);
}

// ---- Nested scenes ------------------------------------------------------------------------

VQmtStreamOptions* VQmtExporter::GetExportOptions(VQmt* stream)
{
    VQmtStreamOptions* options = nullptr;
    if (!Guarded([&] { return (options = NestedOptionsSteps(stream)) != nullptr; }, true) && options != nullptr) {
        options->Destroy();
        options = nullptr;
    }
    return options;
}

VQmtStreamOptions* VQmtExporter::NestedOptionsSteps(VQmt* stream)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (stream == nullptr || manager == nullptr) {
        mError.SetLastErrorID(eFileNotCreated);
        return nullptr;
    }
    return VQmtStreamOptionsQmtWriter::Create(manager, "");
}

bool VQmtExporter::Export(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    return Guarded([&] { return NestedExportSteps(document, options, stream); }, true);
}

bool VQmtExporter::NestedExportSteps(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (!CheckNestedScene(options, stream))
        return false;
    VString reason;
    if (document == nullptr || manager == nullptr ||
        !WriteNestedScene(*manager, *this, *document, options, *stream, reason)) {
        mError.SetLastError(eOutOfDiskSpace, reason);
        return false;
    }
    mError.ClearLastError();
    return true;
}
