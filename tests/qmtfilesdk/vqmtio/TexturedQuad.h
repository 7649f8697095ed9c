/*
 * Builds an in-memory scene with one quad that has UVs, a Phong material and a diffuse texture,
 * for tests that need a texture reference. The mesh is attached to its node first, then layer 0 is
 * ensured, since the UVs and the texture index are stored there. The caller gets the scene back
 * and the texture through the reference parameter, and has to destroy the scene.
 */
#pragma once

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <string>

namespace qmttest {

// One textured quad whose texture names `path`.
inline VQmtScene* TexturedQuad(VQmtSdkManager* manager, const std::string& path, VQmtTexture*& texture)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    VQmtNode* node = VQmtNode::Create(scene, "quad");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    // Integer division gives the corners (0,0), (1,0), (0,1), (1,1) for i from 0 to 3.
    for (int i = 0; i < 4; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0.0, 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    // Same order as the control points, because direct mapping by vertex pairs them by index.
    for (int i = 0; i < 4; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % 2, i / 2));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    mesh->BeginPolygon(0);
    // Going 0, 1, 3, 2 follows the outline; 0, 1, 2, 3 would make the quad cross itself.
    for (int corner : {0, 1, 3, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    mesh->AM(VQmtSurfacePhong::Create(scene, "paint"), 0, node);
    texture = VQmtTexture::Create(scene, "picture");
    texture->SetFileName(path.c_str());
    mesh->InitTextureIndices(VQmtLayerElement::eAllSame, VQmtLayerElement::eDiffuseTextures);
    // The index is added only if the texture was accepted; the scene is returned either way.
    if (mesh->AT(texture, 0, VQmtLayerElement::eDiffuseTextures) >= 0)
        mesh->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures)->GetIndexArray().Add(0);
    return scene;
}

} // namespace qmttest
