// The "Takes" section of a version-7 file on reading, through the takes
// reader that version-6 files share: every object record begins with the
// object's id (0 for the scene's root node), by which the object is found;
// a take whose block names a takes file of its own is read from that file
// when it opens, else from its block.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "base/files/VFile.h"
#include "object/VQmtDocument.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtFileSummaryInfo.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/TakesSectionReader.h"

#include <string>

bool VQmtReaderQmt7Impl::OpenTakeFile(const char* fileName, VFile& disk, VQmt& own)
{
    VQmt* stream = Stream();
    if (stream == nullptr || fileName == nullptr || fileName[0] == 0)
        return false;
    // The name comes from the file: only a takes file beside the scene file
    // or below its folder is opened, never one that an absolute name or a
    // ".." part reaches elsewhere.
    const std::string name(fileName);
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    own.Qmt7Support(true);
    const VString path(stream->GetFullFilePath(fileName));
    if (!disk.Open(path, kFileModeRead, false) || !own.ProjectOpen(&disk, false, true))
        return false;
    // Its records are those of its main section.
    if (own.ProjectGetCurrentSection() == -1 && !own.ProjectOpenMainSection()) {
        own.ProjectClose();
        return false;
    }
    return true;
}

TakesSectionReader VQmtReaderQmt7Impl::TakesReader()
{
    return TakesSectionReader(
        mManager,
        [this](VQmt& stream, VString& name) -> VQmtObject* {
            const long long id = stream.FieldReadLL();
            const char* text = stream.FieldReadC();
            name = text != nullptr ? text : "";
            return FindObject(id);
        },
        [this]() { return ReadThumbnail(); }, GetOptionBool("MERGE LAYER AND TIMEWARP", false));
}

bool VQmtReaderQmt7Impl::ReadDocumentAnimation(VQmtDocument* document)
{
    if (document == nullptr || !document->Is(VQmtScene::ClassId) || mOptions == nullptr)
        return true;
    VQmt* stream = Stream();
    stream->FieldReadResetPosition();
    return TakesSectionReader::ReadSection(
        *stream, *static_cast<VQmtScene*>(document), mOptions->GetSummaryInfo(), GetOptionString("CURRENT TAKE NAME"),
        [this](VQmtScene& scene, VQmtTakeInfo& info) { return ReadTakeAnimation(scene, info); });
}

bool VQmtReaderQmt7Impl::ReadTakeAnimation(VQmtScene& scene, VQmtTakeInfo& info)
{
    VQmt* stream = Stream();
    const char* takeFile = stream->FieldReadC("FileName", nullptr);
    if (takeFile != nullptr) {
        VFile disk;
        VQmt own;
        if (OpenTakeFile(takeFile, disk, own)) {
            // The thumbnail and the records come from the takes file while
            // it is read; the stream in use is the file's own again after.
            mFileInUse = &own;
            TakesReader().ReadNodeAnimation(own, scene, info);
            mFileInUse = stream;
            own.ProjectClose();
        } else if (stream->IsEmbedded()) {
            TakesReader().ReadNodeAnimation(*stream, scene, info);
        } else {
            const int id = stream->GetLastErrorID();
            mError.SetLastError(id == 0 || id == 3 ? id : eStreamError, stream->GetError().GetLastErrorString());
            return false;
        }
    } else {
        TakesReader().ReadNodeAnimation(*stream, scene, info);
    }
    return TakesSectionReader::TimeShiftNodeAnimation(scene, info);
}
