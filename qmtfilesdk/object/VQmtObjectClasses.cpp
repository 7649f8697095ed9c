#include "object/VQmtObjectClasses.h"

#include "base/diagnostics/VQmtLogMsg.h"
#include "object/VQmtClassCatalogue.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtObject.h"

namespace {

// The object model's place in the class chain: the first layer.
constexpr int kObjectClassesRank = 3;

const char* const kLogMessagePrefixes[][2] = {
    {"VQmtLogMsg", "LOG"},
    {"VQmtLogMsg:Debug", "DEBUG"},
    {"VQmtLogMsg:Info", "INFO"},
    {"VQmtLogMsg:Warning", "WARNING"},
    {"VQmtLogMsg:Fatal", "FATAL"},
    {"VQmtLogMsg:Error", "ERROR"},
    {"VQmtLogMsg:Progress", "PROGRESS"},
    {"VQmtLogMsg:BeginOp", "BEGIN-OP"},
    {"VQmtLogMsg:EndOp", "END-OP"},
    {"VQmtLogMsg:Journal", "JOURNAL"},
};

} // namespace

bool VQmtObjectClasses_Register(VQmtSdkManager& m)
{
    using VQmtSdkManager_internal::RegisterClass;
    const kQmtClassId none;

    RegisterClass(m, VQmtObject::ClassId, "VQmtObject", none, VQmtObject::SdkManagerCreate, "Object", "");
    RegisterClass(m, VQmtDocumentInfo::ClassId, "VQmtDocumentInfo", VQmtObject::ClassId,
                  VQmtDocumentInfo::SdkManagerCreate, "SceneInfo", nullptr);
    RegisterClass(m, VQmtCollection::ClassId, "VQmtCollection", VQmtObject::ClassId, VQmtCollection::SdkManagerCreate,
                  "Collection", nullptr, "Collection::");
    RegisterClass(m, VQmtDocument::ClassId, "VQmtDocument", VQmtCollection::ClassId, VQmtDocument::SdkManagerCreate,
                  "Document", nullptr, "Document::");

    for (const auto& entry : kLogMessagePrefixes) {
        VQmtLogMsg::RegisterMessagePrefix(entry[0], entry[1]);
    }
    return true;
}

void VQmtObjectClasses_Release()
{
    for (const auto& entry : kLogMessagePrefixes) {
        VQmtLogMsg::UnregisterMessagePrefix(entry[0]);
    }
}

bool VQmtObjectClasses_Install()
{
    return VQmtClassCatalogue_AddLayer(kObjectClassesRank, &VQmtObjectClasses_Register, &VQmtObjectClasses_Release);
}
