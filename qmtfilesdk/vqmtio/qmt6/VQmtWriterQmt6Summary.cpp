// The extension section with its "Summary", the scene information record
// and the password record.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "object/VQmtTakeInfo.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt6/SummaryRecords.h"

#include <cstring>


// Writes a summary of the scene into an extension section of the file: template and password
// flags, content counts, scene information and the takes. It relies on mWrittenTakes, so the main
// section's takes have to be written before it is called. False means that no section was opened
// and nothing was written. WritePassword is a separate step that applies the same two password
// conditions as the flag here.
bool VQmtWriterQmt6::WriteExtensionSection(VQmtScene& scene, int mediaCount)
{
    VQmt* file = File();
    if (file == nullptr || !file->ProjectCreateExtensionSection(false)) {
        // Only binary files have extension sections: not an error.
        if (file != nullptr)
            file->GetError().ClearLastError();
        return false;
    }
    file->FieldWriteBegin("Summary");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 101);
    const bool isTemplate = qmt6::IsTemplateScene(scene);
    // The result is also kept as an option, so the writer's "TEMPLATE" setting agrees with the
    // field written next.
    SetOptionBool("TEMPLATE", isTemplate);
    file->FieldWriteI("Template", isTemplate ? 1 : 0);
    // Protection counts only when it is enabled and the password has text: enabled with an empty
    // password writes 0, and WritePassword then writes no record either.
    const bool password = GetOptionBool("PASSWORD ENABLE", false) && !GetOptionString("PASSWORD").IsEmpty();
    file->FieldWriteI("PasswordProtection", password ? 1 : 0);

    qmt6::WriteContentCount(*file, scene, mediaCount);

    WriteSceneInfo(scene.GetDocumentInfo());

    file->FieldWriteBegin("Takes");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 101);
    file->FieldWriteC("Current", scene.GetCurrentTakeName());
    // The takes of the main section, as they were written there: a reader
    // that follows the summary reads every one of them, with the same spans.
    for (const VQmtTakeInfo& info : mWrittenTakes) {
        file->FieldWriteBegin("Take");
        file->FieldWriteC(info.mName);
        file->FieldWriteBlockBegin();
        // Descriptions and thumbnails are written only for takes that have them, while both time
        // spans are written for every take.
        if (!info.mDescription.IsEmpty())
            file->FieldWriteC("Comments", info.mDescription);
        file->FieldWriteBegin("LocalTime");
        file->FieldWriteTS(info.mLocalTimeSpan);
        file->FieldWriteEnd();
        file->FieldWriteBegin("ReferenceTime");
        file->FieldWriteTS(info.mReferenceTimeSpan);
        file->FieldWriteEnd();
        if (info.GetTakeThumbnail() != nullptr)
            WriteThumbnail(info.GetTakeThumbnail());
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    // The section is closed last, after the "Takes" and "Summary" blocks have ended inside it.
    file->ProjectCloseSection();
    return true;
}

void VQmtWriterQmt6::WriteSceneInfo(VQmtDocumentInfo* info)
{
    // A scene without an information object gets no "SceneInfo" record at all, rather than an
    // empty one.
    if (info == nullptr)
        return;
    VQmt* file = File();
    file->FieldWriteBegin("SceneInfo");
    file->FieldWriteC("SceneInfo::GlobalInfo");
    file->FieldWriteC("UserData");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Type", "UserData");
    file->FieldWriteI("Version", 100);
    // The information object's six texts.
    qmt6::WriteMetaData(*file, info);
    // The object's properties and flags follow the texts inside the same block.
    WriteVQmtObjectPropertiesAndFlags(info);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

void VQmtWriterQmt6::WritePassword()
{
    if (!GetOptionBool("PASSWORD ENABLE", false))
        return;
    const VString password = GetOptionString("PASSWORD");
    // An empty password is treated as none, even with protection enabled.
    if (!password.IsEmpty() && File() != nullptr)
        File()->WritePassword(password);
}
