// Skins, clusters and poses of files before version 6. The
// "Link" records of the model form and the cluster and skin objects of the
// object form have the layout of version-6 files and are read by the
// version-6 reader; the links' nodes are found by name once the hierarchy
// is known. Character poses and their nested scenes are read with the
// "SceneGenericPersistence" record (VQmtReaderQmtObjects.cpp).
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "base/math/VQmtMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <algorithm>
#include <cstring>
#include <string>

bool VQmtReaderQmt::ReadVQmtCluster(VQmtCluster& cluster)
{
    cluster.SetMultiLayer(mStream->FieldReadI("MultiLayer", 0) != 0);
    mRecords->ReadVQmtCluster(cluster);
    return true;
}

bool VQmtReaderQmt::ReadVQmtSkin(VQmtSkin& skin)
{
    skin.SetMultiLayer(mStream->FieldReadI("MultiLayer", 0) != 0);
    mRecords->ReadVQmtSkin(skin);
    return true;
}

bool VQmtReaderQmt::ResolveLinks(VQmtNode&)
{
    // Every node read, in name order; the link and associate-model names
    // are those of nodes read (the first of a name).
    for (const auto& entry : mNodeNames) {
        VQmtGeometry* geometry = entry.second->GetGeometry();
        if (geometry == nullptr || geometry->GetDeformerCount(VQmtDeformer::eSKIN) == 0)
            continue;
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
        for (int c = 0; skin != nullptr && c < skin->GetClusterCount(); ++c) {
            VQmtCluster* cluster = skin->GetCluster(c);
            if (cluster == nullptr)
                continue;
            if (VQmtNode* link = FindNode(cluster->GetLinkName().Buffer()))
                cluster->SetLink(link);
            if (!cluster->GetAssociateModelName().IsEmpty()) {
                if (VQmtNode* model = FindNode(cluster->GetAssociateModelName().Buffer()))
                    cluster->SetAssociateModel(model);
            }
        }
    }
    return true;
}

// ---- Poses ------------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadPoses(VQmtScene& scene, bool)
{
    // The bind and rest poses; character poses are read before them.
    for (int count = mStream->FieldGetInstanceCount("Pose"), i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("Pose", i))
            break;
        const VString name = VQmtObject::StripPrefix(mStream->FieldReadC());
        if (mStream->FieldReadBlockBegin()) {
            const char* type = mStream->FieldReadC("Type", "");
            const bool bind = type != nullptr && std::strcmp(type, "BindPose") == 0;
            const bool rest = type != nullptr && std::strcmp(type, "RestPose") == 0;
            if (bind || rest) {
                VQmtPose* pose = VQmtPose::Create(&mManager, name);
                if (pose != nullptr) {
                    pose->SetIsBindPose(bind);
                    ReadVQmtPose(scene, *pose, bind);
                    scene.AddPose(pose);
                }
            }
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtPose(VQmtScene&, VQmtPose& pose, bool bindPose)
{
    // "NbPoseNodes" entries, as far as "PoseNode" records are there.
    const int count = std::min(mStream->FieldReadI("NbPoseNodes", 0), mStream->FieldGetInstanceCount("PoseNode"));
    for (int i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("PoseNode", i))
            break;
        if (mStream->FieldReadBlockBegin()) {
            const char* text = mStream->FieldReadC("Node", "");
            const std::string name(text != nullptr ? text : "");
            VQmtMatrix matrix;
            const VQmtMatrix identity;
            mStream->FieldReadDn("Matrix", static_cast<double*>(matrix), static_cast<const double*>(identity), 16);
            // Entries of a bind pose are global.
            const bool local = !bindPose && mStream->FieldReadI("Local", 0) != 0;
            VQmtObject* object = FindObject(name.c_str());
            if (object != nullptr && object->Is(VQmtNode::ClassId))
                pose.Add(static_cast<VQmtNode*>(object), matrix, local, true);
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    return true;
}
