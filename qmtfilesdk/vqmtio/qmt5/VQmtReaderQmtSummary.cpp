// The read options of files before version 6: from the "Summary" of the
// last extension section that holds one or, when there is none, from a scan
// of the main section. The file is never written: a file without a summary
// gets it built in memory at every opening.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <cstring>

namespace qmt5 {
namespace {

// Sets an integer or boolean option when the options have it.
template <class T>
void SetReaderOption(VQmtStreamOptions& options, const char* name, T value, EQmtType type)
{
    VQmtProperty option = options.GetOption(name);
    if (option.IsValid())
        option.Set(&value, type);
}

// The number of records of a name inside the block of a named record of
// the current block, summed over every such record.
int CountInBlocks(VQmt* stream, const char* outer, const char* inner)
{
    int total = 0;
    for (int count = stream->FieldGetInstanceCount(outer), i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin(outer, i))
            break;
        if (stream->FieldReadBlockBegin()) {
            const int found = stream->FieldGetInstanceCount(inner);
            if (found > 0 && total <= 0x7fffffff - found)
                total += found;
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return total;
}

} // namespace
} // namespace qmt5

VQmtStreamOptions* VQmtReaderQmt::GetReadOptions(bool parseFileAsNeeded)
{
    return GetReadOptions(nullptr, parseFileAsNeeded);
}

VQmtStreamOptions* VQmtReaderQmt::GetReadOptions(VQmt* stream, bool parseFileAsNeeded)
{
    VQmtStreamOptionsQmtReader* options = VQmtStreamOptionsQmtReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    // The options are the reader's until they are given: a throw while they
    // are filled gives them back to the manager.
    bool ok = false;
    try {
        ok = ReadOptionsInto(*options, stream, parseFileAsNeeded);
    } catch (...) {
        SetStreamInUse(nullptr);
        mOptions = nullptr;
        options->Destroy();
        throw;
    }
    if (ok)
        return options;
    options->Destroy();
    return nullptr;
}

bool VQmtReaderQmt::ReadOptionsInto(VQmtStreamOptionsQmtReader& options, VQmt* stream, bool parseFileAsNeeded)
{
    mOptions = &options;
    SetStreamInUse(stream != nullptr ? stream : mFile);
    bool ok = false;
    if (mStream == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
    } else if (mStream->ProjectGetCurrentSection() == -1) {
        int section = -1;
        if (ReadOptionsInExtensionSection(section)) {
            ok = SetIsBeforeVersion6WithMainSection(true);
            if (!ok)
                SetStreamError();
        } else if (parseFileAsNeeded) {
            if (mStream->ProjectOpenMainSection()) {
                SetIsBeforeVersion6WithMainSection(false);
                ReadOptionsInMainSection();
                mStream->ProjectCloseSection();
                ok = true;
            } else {
                SetStreamError();
            }
        } else {
            mError.SetLastError(eUnidentifiedError, "The file has no summary");
        }
    } else if (parseFileAsNeeded) {
        ReadOptionsInMainSection();
        ok = true;
    } else {
        mError.SetLastError(eUnidentifiedError, "The file has no summary");
    }
    SetStreamInUse(nullptr);
    mOptions = nullptr;
    return ok;
}

bool VQmtReaderQmt::ReadOptionsInExtensionSection(int& sectionIndex)
{
    for (int n = mStream->ProjectGetExtensionSectionCount() - 1; n >= 0; --n) {
        if (!mStream->ProjectOpenExtensionSection(n))
            continue;
        if (!mStream->FieldReadBegin("Summary")) {
            mStream->ProjectCloseSection();
            continue;
        }
        sectionIndex = n;
        if (mStream->FieldReadBlockBegin()) {
            const int version = mStream->FieldReadI("Version", 100);
            qmt5::SetReaderOption(*mOptions, "TEMPLATE", mStream->FieldReadI("Template", 0) != 0, eQmtBool);
            qmt5::SetReaderOption(*mOptions, "PASSWORD ENABLE", mStream->FieldReadI("PasswordProtection", 0) != 0,
                                  eQmtBool);
            if (mStream->FieldReadBegin("ContentCount")) {
                if (mStream->FieldReadBlockBegin()) {
                    static const char* const kCounts[][2] = {
                        {"Model", "MODEL COUNT"},           {"Device", "DEVICE COUNT"},
                        {"Character", "CHARACTER COUNT"},   {"Actor", "ACTOR COUNT"},
                        {"Constraint", "CONSTRAINT_COUNT"}, {"Media", "MEDIA COUNT"},
                    };
                    for (const auto& count : kCounts)
                        qmt5::SetReaderOption(*mOptions, count[1], mStream->FieldReadI(count[0], 0), eQmtInteger);
                    mStream->FieldReadBlockEnd();
                }
                mStream->FieldReadEnd();
            }
            if (version > 100)
                mOptions->GetSummaryInfo().SetSceneInfo(ReadSceneInfo());
            ReadTakeOptions();
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
        mStream->ProjectCloseSection();
        return true;
    }
    return false;
}

void VQmtReaderQmt::ReadOptionsInMainSection()
{
    mStream->FieldReadResetPosition();
    qmt5::SetReaderOption(*mOptions, "PASSWORD ENABLE", mStream->IsPasswordProtected(), eQmtBool);
    if (mImporter != nullptr)
        mImporter->ProgressUpdate(nullptr, "Retrieving content information", nullptr, 0.0f);

    // A model named "~qmtexport~" after its last colon marks a template.
    const int models = mStream->FieldGetInstanceCount("Model");
    qmt5::SetReaderOption(*mOptions, "MODEL COUNT", models, eQmtInteger);
    for (int i = 0; i < models; ++i) {
        if (!mStream->FieldReadBegin("Model", i))
            break;
        const char* name = mStream->FieldReadC();
        const char* colon = name != nullptr ? std::strrchr(name, ':') : nullptr;
        const bool isTemplate =
            std::strcmp(colon != nullptr ? colon + 1 : (name != nullptr ? name : ""), "~qmtexport~") == 0;
        mStream->FieldReadEnd();
        if (isTemplate) {
            qmt5::SetReaderOption(*mOptions, "TEMPLATE", true, eQmtBool);
            break;
        }
    }
    qmt5::SetReaderOption(*mOptions, "DEVICE COUNT", mStream->FieldGetInstanceCount("Device"), eQmtInteger);
    qmt5::SetReaderOption(*mOptions, "CHARACTER COUNT", mStream->FieldGetInstanceCount("CHARACTER"), eQmtInteger);
    qmt5::SetReaderOption(*mOptions, "ACTOR COUNT", mStream->FieldGetInstanceCount("ACTOR"), eQmtInteger);

    // Constraints: those of every group of "Constraints".
    int constraints = 0;
    if (mStream->FieldReadBegin("Constraints")) {
        if (mStream->FieldReadBlockBegin()) {
            constraints = qmt5::CountInBlocks(mStream, "Group", "Constraint");
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    qmt5::SetReaderOption(*mOptions, "CONSTRAINT_COUNT", constraints, eQmtInteger);

    // Media: the clips among the videos of the first "Video" of "Media".
    int clips = 0;
    ForEachMediaClip([&clips](const char*) { ++clips; });
    qmt5::SetReaderOption(*mOptions, "MEDIA COUNT", clips, eQmtInteger);

    mStream->FieldReadResetPosition();
    ReadTakeOptions();
    mStream->FieldReadResetPosition();
    ReadOptionsInGenericSection();
    mStream->FieldReadResetPosition();
}

void VQmtReaderQmt::ReadOptionsInGenericSection()
{
    if (!mStream->FieldReadBegin("SceneGenericPersistence"))
        return;
    VQmtDocumentInfo* info = nullptr;
    if (mStream->FieldReadBlockBegin()) {
        info = ReadSceneInfo();
        mStream->FieldReadBlockEnd();
    }
    mStream->FieldReadEnd();
    mOptions->GetSummaryInfo().SetSceneInfo(info);
}

void VQmtReaderQmt::ReadTakeOptions()
{
    // The take records are those of version-6 summaries. A take's
    // "FileName" is never opened: the descriptions come from the file read.
    mRecords->ReadTakeOptions(*mOptions);
}

VQmtDocumentInfo* VQmtReaderQmt::ReadSceneInfo()
{
    return mRecords->ReadSceneInfo();
}

VQmtDocumentInfo* VQmtReaderQmt::ReadSceneInfo(const VString& type)
{
    return mRecords->ReadSceneInfo(type);
}
