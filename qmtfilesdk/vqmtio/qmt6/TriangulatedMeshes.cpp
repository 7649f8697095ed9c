#include "vqmtio/qmt6/TriangulatedMeshes.h"

#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNode.h"

void TriangulatedMeshes::Make(VQmtNode* node, bool meshes)
{
    VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
    if (attribute == nullptr || mMeshes.count(node) != 0)
        return;
    const VQmtNodeAttribute::EAttributeType type = attribute->GetAttributeType();
    if (type != VQmtNodeAttribute::eNurb && type != VQmtNodeAttribute::ePatch &&
        !(type == VQmtNodeAttribute::eMesh && meshes))
        return;
    // The list's entry comes first, so that the mesh is the list's as soon as
    // it is made: inserting it afterwards could throw for want of memory and
    // lose it.
    const auto slot = mMeshes.emplace(node, nullptr).first;
    VQmtMesh* made = nullptr;
    try {
        VQmtGeometryConverter converter(&mManager);
        if (type == VQmtNodeAttribute::eNurb)
            made = converter.TriangulateNurb(static_cast<VQmtNurb*>(attribute));
        else if (type == VQmtNodeAttribute::ePatch)
            made = converter.TriangulatePatch(static_cast<VQmtPatch*>(attribute));
        else
            made = converter.TriangulateMesh(static_cast<VQmtMesh*>(attribute));
    } catch (...) {
        mMeshes.erase(slot);
        throw;
    }
    if (made != nullptr)
        slot->second = made;
    else
        mMeshes.erase(slot);
}

VQmtMesh* TriangulatedMeshes::MeshOf(VQmtNode* node) const
{
    const auto made = mMeshes.find(node);
    return made != mMeshes.end() ? made->second : node->GetMesh();
}

void TriangulatedMeshes::Clear()
{
    // Each mesh leaves the list before it is destroyed: a Clear run again
    // after a throw (out of memory) never destroys one twice.
    while (!mMeshes.empty()) {
        VQmtMesh* made = mMeshes.begin()->second;
        mMeshes.erase(mMeshes.begin());
        if (made != nullptr)
            made->Destroy();
    }
}
