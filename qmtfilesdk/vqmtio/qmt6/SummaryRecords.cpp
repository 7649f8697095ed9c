#include "vqmtio/qmt6/SummaryRecords.h"

#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>

namespace qmt6 {

bool IsTemplateScene(const VQmtScene& scene)
{
    static const char* const kTemplateMarker = "~qmtexport~";
    for (VQmtNode* node : SourceObjectsOf<VQmtNode>(scene)) {
        const VString name = node->GetNameWithNameSpacePrefix();
        const char* last = std::strrchr(name.Buffer(), ':');
        if (std::strcmp(last != nullptr ? last + 1 : name.Buffer(), kTemplateMarker) == 0)
            return true;
    }
    return false;
}

void WriteContentCount(VQmt& file, VQmtScene& scene, int mediaCount)
{
    const VQmtNode* root = scene.GetRootNode();
    file.FieldWriteBegin("ContentCount");
    file.FieldWriteBlockBegin();
    file.FieldWriteC("Version", "100");
    file.FieldWriteI("Model", root != nullptr ? root->GetChildCount(true) : 0);
    file.FieldWriteI("Device", 0);
    file.FieldWriteI("Character", scene.GetCharacterCount());
    file.FieldWriteI("Actor", 0);
    file.FieldWriteI("Constraint", static_cast<int>(SourceObjects(scene, VQmtConstraint::ClassId).size()));
    file.FieldWriteI("Media", mediaCount);
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
}

} // namespace qmt6
