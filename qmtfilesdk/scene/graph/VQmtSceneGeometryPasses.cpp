// The scene passes that rework the geometry of the node list before writing.
#include "scene/graph/VQmtScene.h"

#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"

void VQmtScene::ConvertMeshNormals()
{
    VArrayTemplate<VQmtNode*> nodes;
    FillNodeArray(nodes, VQmtNodeAttribute::eMesh, false);
    for (int i = 0; i < nodes.GetCount(); ++i) {
        VQmtMesh* mesh = nodes[i] != nullptr ? nodes[i]->GetMesh() : nullptr;
        const VQmtLayer* layer = mesh != nullptr ? mesh->GetLayer(0) : nullptr;
        const VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
        if (normals != nullptr && normals->GetMappingMode() == VQmtLayerElement::eByPolygonVertex) {
            mesh->ComputeVertexNormals(false);
        }
    }
}

void VQmtScene::ConvertNurbsSurfaceToNurb()
{
    VArrayTemplate<VQmtNode*> nodes;
    FillNodeArray(nodes, VQmtNodeAttribute::eNurbsSurface, false);
    VQmtGeometryConverter converter(GetQmtSdkManager());
    for (int i = 0; i < nodes.GetCount(); ++i) {
        converter.ConvertNurbsSurfaceToNurbInPlace(nodes[i]);
    }
}
