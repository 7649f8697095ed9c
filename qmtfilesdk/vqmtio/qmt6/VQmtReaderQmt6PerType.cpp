// The "SceneInfo" object: the document's information and metadata.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/SummaryRecords.h"

#include <strings.h>

// ---- Scene information -------------------------------------------------------------------------

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo()
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBegin("SceneInfo"))
        return nullptr;
    VQmtMadeObject<VQmtDocumentInfo> info;
    if (stream->FieldReadBlockBegin()) {
        info.Keep(ReadSceneInfo(VString(stream->FieldReadC("Type", ""))));
        stream->FieldReadBlockEnd();
    }
    stream->FieldReadEnd();
    return info.Release();
}

VQmtDocumentInfo* VQmtReaderQmt6::ReadSceneInfo(const VString& subType)
{
    if (strcasecmp(subType.Buffer(), "UserData") != 0)
        return nullptr;
    VQmt* stream = Stream();
    // The information is the caller's once returned: a throw while it is
    // read gives it back to the manager.
    VQmtMadeObject<VQmtDocumentInfo> info(VQmtDocumentInfo::Create(&mManager, ""));
    if (!info)
        return nullptr;
    stream->FieldReadI("Version", 100);
    qmt6::ReadMetaData(*stream, *info);
    ReadPropertiesAndFlags(info.Get(), stream, true);
    return info.Release();
}
