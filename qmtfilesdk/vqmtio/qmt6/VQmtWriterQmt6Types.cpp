// The writers of the object kinds that have records of their own, in the
// order the "Objects" section calls them. Kinds whose records are not
// written yet answer true and write nothing; their objects still appear in
// "Definitions" and "Connections".
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "object/VQmtDocument.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/NodeAttributeRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

bool VQmtWriterQmt6::WriteNodes(VQmtScene& scene, bool includeRoot)
{
    const VQmtNode* root = scene.GetRootNode();
    for (VQmtNode* node : qmt6::SourceObjectsOf<VQmtNode>(scene)) {
        if (includeRoot || node != root)
            WriteModel(node);
    }
    return true;
}

bool VQmtWriterQmt6::WriteNodes(VQmtDocument* document)
{
    for (VQmtNode* node : qmt6::SourceObjectsOf<VQmtNode>(*document))
        WriteModel(node);
    return true;
}

bool VQmtWriterQmt6::WriteProducerCameras(VQmtScene& scene)
{
    const VQmtGlobalCameraSettings* settings = scene.GetGlobalCameraSettings();
    if (settings == nullptr)
        return true;
    for (VQmtCamera* camera : NodeAttributeRecords::ProducerCameras(*settings)) {
        VQmtNode* node = camera != nullptr ? camera->GetNode() : nullptr;
        if (node == nullptr)
            continue;
        WriteVQmtNode(*node);
    }
    return true;
}
