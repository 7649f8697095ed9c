// The "SceneInfo" object: the document's information and metadata.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <strings.h>

// ---- Scene information -------------------------------------------------------------------------

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo()
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("SceneInfo"))
        return nullptr;
    VQmtDocumentInfo* info = nullptr;
    if (stream->FieldReadBlockBegin()) {
        info = ReadSceneInfo(VString(stream->FieldReadC("Type", "")));
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return info;
}

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo(const VString& subType)
{
    if (strcasecmp(subType.Buffer(), "UserData") != 0)
        return nullptr;
    VQmt* stream = Stream();
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(&mManager, "");
    if (info == nullptr)
        return nullptr;
    stream->FieldReadI("Version", 100);
    if (stream->FieldReadBegin("MetaData")) {
        if (stream->FieldReadBlockBegin()) {
            stream->FieldReadI("Version", 100);
            VString* const texts[] = {&info->mTitle,    &info->mSubject,  &info->mAuthor,
                                      &info->mKeywords, &info->mRevision, &info->mComment};
            const char* const names[] = {"Title", "Subject", "Author", "Keywords", "Revision", "Comment"};
            for (int i = 0; i < 6; ++i)
                *texts[i] = stream->FieldReadC(names[i], "");
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    ReadPropertiesAndFlags(info, stream, true);
    return info;
}
