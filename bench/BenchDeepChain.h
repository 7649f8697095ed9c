#pragma once

// A chain of nodes, each inside the one before, with a triangle on a node
// at its end: the scene of the deep-hierarchy write benches.

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <string>

namespace bench {
// depth nodes below the root, the i-th named nameOf(i), and "tip" below
// the deepest, holding the triangle.
template <class NameOf>
VQmtScene* DeepChain(VQmtSdkManager* manager, int depth, NameOf nameOf)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Deep");
    VQmtNode* parent = scene->GetRootNode();
    for (int i = 0; i < depth; ++i) {
        const std::string name = nameOf(i);
        VQmtNode* node = VQmtNode::Create(scene, name.c_str());
        parent->AddChild(node);
        parent = node;
    }
    VQmtNode* tip = VQmtNode::Create(scene, "tip");
    parent->AddChild(tip);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    tip->SetNodeAttribute(mesh);
    mesh->InitControlPoints(3);
    mesh->GetControlPoints()[1] = VQmtVector4(1, 0, 0, 1);
    mesh->GetControlPoints()[2] = VQmtVector4(0, 1, 0, 1);
    mesh->BeginPolygon();
    for (int c = 0; c < 3; ++c)
        mesh->AddPolygon(c);
    mesh->EndPolygon();
    return scene;
}
} // namespace bench
