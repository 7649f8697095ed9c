// What an importer learns before it reads the scene: the reader options
// built from the "Summary" of an extension section (or from the main
// section), and the early reads of FileOpen (global settings, statistics).
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "base/files/VFile.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtTakeInfo.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStatisticsQmt.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

#include <cstring>
#include <memory>

namespace {

// Sets an option only if it exists and is a bool. The value travels by address with its type, so
// the check keeps both in step; a name the options do not know is passed over silently.
void Qmt7SetOptionBool(VQmtStreamOptionsQmtReader& options, const char* name, bool value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtBool)
        option.Set(&value, eQmtBool);
}

// Same guard as for the bool options, here for an int read through its address.
void Qmt7SetOptionInt(VQmtStreamOptionsQmtReader& options, const char* name, int value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtInteger)
        option.Set(&value, eQmtInteger);
}

// Same guard again; the address passed is that of a VString, which only a string option may
// receive.
void Qmt7SetOptionString(VQmtStreamOptionsQmtReader& options, const char* name, const VString& value)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtString)
        option.Set(&value, eQmtString);
}

// Comments, local and reference time of a take's block (the current field
// list).
void Qmt7ReadTakeTimes(VQmt& stream, VQmtTakeInfo& info)
{
    // Both the default and the null check lead to an empty description, so a take without comments
    // does not keep an old one.
    const char* comments = stream.FieldReadC("Comments", "");
    info.mDescription = comments != nullptr ? comments : "";
    if (stream.FieldReadBegin("LocalTime")) {
        info.mLocalTimeSpan = stream.FieldReadTS();
        // Set by the local time alone; a block with only a reference time leaves the flag as it
        // was.
        info.mSpansGiven = true;
        stream.FieldReadEnd();
    }
    if (stream.FieldReadBegin("ReferenceTime")) {
        info.mReferenceTimeSpan = stream.FieldReadTS();
        stream.FieldReadEnd();
    }
}

} // namespace

// Builds the options from the given stream, or from the reader's own file if none is given. An
// extension section's summary is tried first and the main section after it, if the caller allows
// that. The caller owns the result; null means that no source for the options was read.
VQmtStreamOptions* VQmtReaderQmt7Impl::GetReadOptions(VQmt* stream, bool parseMainSection)
{
    VQmt* used = stream != nullptr ? stream : mFile;
    if (used == nullptr) {
        mError.SetLastErrorID(VQmtReader::eFileNotOpened);
        return nullptr;
    }
    // The options are the caller's once returned; until then, whatever ends
    // the look (a throw for want of memory included) gives them back.
    VQmtMadeObject<VQmtStreamOptionsQmtReader> options(VQmtStreamOptionsQmtReader::Create(&mManager, ""));
    if (!options)
        return nullptr;
    // The helpers work on mOptions and on the stream in use rather than on arguments, so both
    // members are switched for the duration of the look and put back before the return.
    VQmtStreamOptionsQmtReader* previousOptions = mOptions;
    VQmt* previousStream = mFileInUse;
    mOptions = options.Get();
    mFileInUse = used;
    if (mDocumentInfo != nullptr) {
        // The options get a full clone, so that their scene info is an object apart from the
        // reader's own document info.
        VQmtObject* copy = mDocumentInfo->Clone(nullptr, VQmtObject::eFullClone);
        options->GetSummaryInfo().SetSceneInfo(dynamic_cast<VQmtDocumentInfo*>(copy));
    }
    bool ok = false;
    // A section is already open here, so it is read in place and left open. Without
    // parseMainSection nothing is read and the result is null.
    if (used->ProjectGetCurrentSection() != -1) {
        if (parseMainSection) {
            ReadOptionsInMainSection();
            ok = true;
        }
    } else {
        // The section index is an output of the search that is not needed here.
        int index = -1;
        ok = ReadOptionsInExtensionSection(index);
        if (!ok && parseMainSection) {
            if (used->ProjectOpenMainSection()) {
                ReadOptionsInMainSection();
                // Closed only on this path, because this is the path that opened it.
                used->ProjectCloseSection();
                ok = true;
            } else {
                // Out of memory or past the most a file may take, the
                // stream's reason stands alone: the file is not damaged.
                const char* reason = used->GetLastErrorID() >= 0 ? used->GetLastErrorString() : nullptr;
                mError.SetLastError(VQmtReader::eFileCorrupted, used->ProjectSectionRefused()
                                                                    ? VString(reason)
                                                                    : VQmtReader::MainSectionError(reason));
            }
        }
    }
    // A damaged summary gives the default options, with a warning: the
    // scene may still read, and the read says what is damaged there.
    if (ok && used->GetLastErrorID() == VQmt::eFileCorrupted) {
        Warn(eDamagedSummaryEntry, "Damaged summary",
             "The file's summary could not be read; the read options keep their defaults.",
             VString(used->GetLastErrorString()));
        // Cleared once it has been reported, so that later reads on the same stream do not take
        // this error for their own.
        used->GetError().ClearLastError();
        // The damage may show only after some takes were added, so the partial list is dropped
        // along with the option values.
        options->GetSummaryInfo().ClearTakeInfo();
        options->Reset();
    }
    mFileInUse = previousStream;
    mOptions = previousOptions;
    // Release hands the options to the caller; on failure the holder still has them and deletes
    // them on return.
    return ok ? options.Release() : nullptr;
}

// Searches from the last extension section to the first and stops at the first one with a
// "Summary". With three sections it tries 2, 1, 0. The index is set only when a summary is found;
// if none is, the caller falls back to the main section.
bool VQmtReaderQmt7Impl::ReadOptionsInExtensionSection(int& index)
{
    VQmt* stream = Stream();
    for (int section = stream->ProjectGetExtensionSectionCount() - 1; section >= 0; --section) {
        if (!stream->ProjectOpenExtensionSection(section)) {
            // A section the stream cannot parse: its summary is lost, the
            // options keep their defaults.
            Warn(eDamagedSummaryEntry, "Damaged summary",
                 "The file's summary could not be read; the read options keep their defaults.",
                 VString(stream->GetLastErrorString()));
            stream->GetError().ClearLastError();
            continue;
        }
        if (!stream->FieldReadBegin("Summary")) {
            // Each section that opened is closed before the next is tried, and the section with
            // the summary is closed too, so the stream ends with none open.
            stream->ProjectCloseSection();
            continue;
        }
        index = section;
        if (stream->FieldReadBlockBegin()) {
            stream->FieldReadI("Version", 100);
            // A missing field reads as 0, which sets the option to false.
            Qmt7SetOptionBool(*mOptions, "TEMPLATE", stream->FieldReadI("Template", 0) != 0);
            Qmt7SetOptionBool(*mOptions, "PASSWORD ENABLE", stream->FieldReadI("PasswordProtection", 0) != 0);
            if (stream->FieldReadBegin("ContentCount")) {
                if (stream->FieldReadBlockBegin()) {
                    // Each pair is the field name in the file and the option name it sets. Option
                    // names must match exactly, the underscore in CONSTRAINT_COUNT included,
                    // because Qmt7SetOptionInt ignores an unknown name without a word.
                    static const char* const kCounts[][2] = {
                        {"Model", "MODEL COUNT"}, {"Device", "DEVICE COUNT"},         {"Character", "CHARACTER COUNT"},
                        {"Actor", "ACTOR COUNT"}, {"Constraint", "CONSTRAINT_COUNT"}, {"Media", "MEDIA COUNT"},
                    };
                    for (const auto& count : kCounts)
                        Qmt7SetOptionInt(*mOptions, count[1], stream->FieldReadI(count[0], 0));
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
            }
            // Has to run while the summary's block is open, since it looks for "Takes" in the
            // current field list.
            ReadTakeOptions();
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
        stream->ProjectCloseSection();
        return true;
    }
    return false;
}

// Gathers from the scene itself what a summary would have stated: models and devices are counted,
// and the template flag comes from a marker model. The position is reset before and after, so the
// caller finds the section at its start.
void VQmtReaderQmt7Impl::ReadOptionsInMainSection()
{
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    Qmt7SetOptionBool(*mOptions, "PASSWORD ENABLE", stream->IsPasswordProtected());
    if (mImporter != nullptr)
        mImporter->ProgressUpdate(nullptr, "Retrieving content information", nullptr, 0.0f);
    const int models = stream->FieldGetInstanceCount("Model");
    Qmt7SetOptionInt(*mOptions, "MODEL COUNT", models);
    // Looks for the marker among the model names and stops at the first hit.
    for (int i = 0; i < models; ++i) {
        if (!stream->FieldReadBegin("Model", i))
            break;
        const char* name = stream->FieldReadC();
        // Only the part after the last colon is compared: "Model::~qmtexport~" gives
        // "~qmtexport~", a match. A name without a colon is compared whole, and a missing name
        // counts as empty.
        const char* last = name != nullptr ? std::strrchr(name, ':') : nullptr;
        const bool marker =
            std::strcmp(last != nullptr ? last + 1 : (name != nullptr ? name : ""), "~qmtexport~") == 0;
        stream->FieldReadEnd();
        if (marker) {
            Qmt7SetOptionBool(*mOptions, "TEMPLATE", true);
            break;
        }
    }
    Qmt7SetOptionInt(*mOptions, "DEVICE COUNT", stream->FieldGetInstanceCount("Device"));
    ReadTakeOptions();
    stream->FieldReadResetPosition();
}

// Fills the summary's take list from the "Takes" field of whichever field list is open, then sets
// the current take's name. Both the extension summary and the main section come here. The old list
// is cleared first, so a second call does not double the takes.
void VQmtReaderQmt7Impl::ReadTakeOptions()
{
    VQmt* stream = Stream();
    VQmtFileSummaryInfo& summary = mOptions->GetSummaryInfo();
    summary.ClearTakeInfo();
    VString current;
    bool found = false;
    if (stream->FieldReadBegin("Takes")) {
        if (stream->FieldReadBlockBegin()) {
            const char* text = stream->FieldReadC("Current", "");
            current = text != nullptr ? text : "";
            const int count = stream->FieldGetInstanceCount("Take");
            for (int i = 0; i < count; ++i) {
                if (!stream->FieldReadBegin("Take", i))
                    break;
                const char* name = stream->FieldReadC();
                // Held until the summary takes it: a read that fails
                // part-way gives it back.
                std::unique_ptr<VQmtTakeInfo> owned(new VQmtTakeInfo());
                VQmtTakeInfo* info = owned.get();
                info->mName = name != nullptr ? name : "";
                // The import name starts out equal to the take's own name.
                info->mImportName = info->mName;
                if (stream->FieldReadBlockBegin()) {
                    // Null as the default tells a take kept in this file from one that names a
                    // file of its own.
                    const char* takeFile = stream->FieldReadC("FileName", nullptr);
                    bool fromRecord = true;
                    if (takeFile != nullptr) {
                        // A take stored in a file of its own, beside the
                        // scene file; its times come from there when it
                        // opens, else from this record when the media are
                        // embedded.
                        VFile disk;
                        VQmt own;
                        if (OpenTakeFile(takeFile, disk, own)) {
                            Qmt7ReadTakeTimes(own, *info);
                            own.ProjectClose();
                            fromRecord = false;
                        } else {
                            // If the take's file does not open and nothing is embedded, the take
                            // is still listed by name, but without times or thumbnail.
                            fromRecord = stream->IsEmbedded();
                        }
                    }
                    if (fromRecord) {
                        Qmt7ReadTakeTimes(*stream, *info);
                        if (VQmtThumbnail* thumbnail = ReadThumbnail())
                            info->SetTakeThumbnail(thumbnail);
                    }
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
                // Compared while this function still owns the take; the next line hands it to the
                // summary.
                found = found || info->mName == current;
                summary.AddTakeInfo(owned.release());
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    // A current name that matches no take is replaced by the first take's name. With "Walk" as
    // current and the takes "Run" and "Idle", the option becomes "Run"; without takes it becomes
    // empty.
    if (!found)
        current = summary.GetTakeInfoCount() > 0 ? summary.GetTakeInfo(0)->mName : VString("");
    Qmt7SetOptionString(*mOptions, "CURRENT TAKE NAME", current);
}

// Reads the axis system and unit ahead of the scene. If the section, the record or its block is
// missing, both members keep the values they had.
void VQmtReaderQmt7Impl::ReadGlobalSettingsInMainSection()
{
    VQmt* stream = mFile;
    if (stream == nullptr || !stream->ProjectOpenMainSection())
        return;
    VQmt* previous = mFileInUse;
    // ReadPropertiesAndFlags takes no stream argument but reads from the stream in use, so that
    // has to be mFile during this look.
    mFileInUse = stream;
    if (stream->FieldReadBegin("Objects")) {
        if (stream->FieldReadBlockBegin()) {
            if (stream->FieldReadBegin("GlobalSettings")) {
                if (stream->FieldReadBlockBegin()) {
                    // Made for the look only: it goes however the look ends.
                    VQmtMadeObject<VQmtGlobalSettings> settings(
                        VQmtGlobalSettings::Create(&mManager, "TempGlobalSettings"));
                    if (settings) {
                        stream->FieldReadI("Version", 1000);
                        ReadPropertiesAndFlags(settings.Get());
                        // Copied out while the temporary settings still exist, and after the
                        // properties that determine them were read.
                        mAxisSystem = settings->GetAxisSystem();
                        mSystemUnit = settings->GetSystemUnit();
                    }
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    mFileInUse = previous;
    // The position goes back to the start before the section is closed, so that this early look
    // leaves no trace for the full read.
    stream->FieldReadResetPosition();
    stream->ProjectCloseSection();
}

void VQmtReaderQmt7Impl::ReadDefinitionSectionForStats()
{
    // Made before the file is tried, so the statistics object exists even if the main section
    // cannot be opened. Later calls reuse it.
    if (mStatistics == nullptr)
        mStatistics = new VQmtStatisticsQmt;
    if (mFile == nullptr || !mFile->ProjectOpenMainSection())
        return;
    ObjectRecordFrame::ReadDefinitionCounts(mFile, *mStatistics);
    mFile->FieldReadResetPosition();
    mFile->ProjectCloseSection();
}
