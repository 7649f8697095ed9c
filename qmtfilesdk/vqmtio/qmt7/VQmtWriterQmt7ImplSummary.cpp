// What an importer wants before it reads the scene: the extension section
// with its "Summary", the stream's array compression, and the scene's
// global settings record.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/core/VOwnedStrings.h"
#include "object/VQmtTakeInfo.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/qmt6/SummaryRecords.h"

#include <memory>

// Hands the write options to the stream. Arrays are compressed unless the options say otherwise,
// with a minimum size of 1024 and level 1 as defaults. It has to run before the arrays it is meant
// to affect are written.
void VQmtWriterQmt7Impl::SetCompressionOptions()
{
    VQmt* file = File();
    if (file == nullptr)
        return;
    file->CompressArrays(GetOptionBool("COMPRESS ARRAYS", true));
    file->CompressMinimumSize(GetOptionInt("COMPRESS MINSIZE", 1024));
    file->CompressLevel(GetOptionInt("COMPRESS LEVEL", 1));
}

// Writes one "Summary" record into an extension section of its own. False means that no section
// was made and nothing was written.
bool VQmtWriterQmt7Impl::WriteExtensionSection(VQmtScene& scene, int mediaCount)
{
    VQmt* file = File();
    if (file == nullptr || !file->ProjectCreateExtensionSection(false)) {
        // Only binary files have extension sections: not an error.
        if (file != nullptr)
            file->GetError().ClearLastError();
        return false;
    }
    const bool isTemplate = qmt6::IsTemplateScene(scene);
    // The result is also stored as an option, so code that reads the options later sees the same
    // answer as the "Template" field.
    SetOptionBool("TEMPLATE", isTemplate);
    file->FieldWriteBegin("Summary");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 101);
    file->FieldWriteI("Template", isTemplate ? 1 : 0);
    // Both conditions are needed: protection that is switched on with an empty password is written
    // as 0.
    const bool password = GetOptionBool("PASSWORD ENABLE", false) && !GetOptionString("PASSWORD").IsEmpty();
    file->FieldWriteI("PasswordProtection", password ? 1 : 0);
    qmt6::WriteContentCount(*file, scene, mediaCount);

    file->FieldWriteBegin("Takes");
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", 101);
    // The current take is named whether or not it gets a "Take" record below.
    file->FieldWriteC("Current", scene.GetCurrentTakeName());
    VOwnedStrings names;
    scene.FillTakeNameArray(names.Strings());
    for (int i = 0; i < names.GetCount(); ++i) {
        const VString& name = names[i];
        // Records are written for selected takes that have take info, and "Default" is passed
        // over.
        if (name == "Default")
            continue;
        const VQmtTakeInfo* info = scene.GetTakeInfo(name);
        if (info == nullptr || !info->mSelect)
            continue;
        file->FieldWriteBegin("Take");
        file->FieldWriteC(name);
        file->FieldWriteBlockBegin();
        if (!info->mDescription.IsEmpty())
            file->FieldWriteC("Comments", info->mDescription);
        file->FieldWriteBegin("LocalTime");
        file->FieldWriteTS(info->mLocalTimeSpan);
        file->FieldWriteEnd();
        file->FieldWriteBegin("ReferenceTime");
        file->FieldWriteTS(info->mReferenceTimeSpan);
        file->FieldWriteEnd();
        WriteThumbnail(info->GetTakeThumbnail());
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();

    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    // The section is closed after the "Summary" block and record have been ended, in reverse order
    // of opening.
    file->ProjectCloseSection();
    return true;
}

// A scene without settings gets no record, which counts as success. The record is begun here
// directly, without the object header, so it carries no id or name.
bool VQmtWriterQmt7Impl::WriteVQmtGlobalSettings(VQmtGlobalSettings* settings)
{
    if (settings == nullptr)
        return true;
    File()->FieldWriteBegin("GlobalSettings");
    File()->FieldWriteBlockBegin();
    File()->FieldWriteI("Version", 1000);
    WriteVQmtObjectPropertiesAndFlags(settings);
    File()->FieldWriteBlockEnd();
    File()->FieldWriteEnd();
    return true;
}
