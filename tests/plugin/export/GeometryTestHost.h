#pragma once

// Geometry built in the host through the API and HXL, and an exporter run
// on it step by step.

#include "ExportTestHost.h"

#include "api/HFloatArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkJoint.h"
#include "api/HFnMesh.h"
#include "api/HFnSet.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "api/HIntArray.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExport.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/HoxaTestHost.h"

#include <memory>
#include <string>
#include <vector>

namespace exporttest {

class GeometryExportTest : public ExportTest
{
protected:
    void TearDown() override
    {
        mExport.reset();
        ExportTest::TearDown();
    }

    // A mesh under a new transform; its transform's name.
    static std::string MakeMesh(const std::string& name, const std::vector<float>& points,
                                const std::vector<int>& counts, const std::vector<int>& connects)
    {
        HFloatPointArray array;
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            array.append(HFloatPoint(points[i], points[i + 1], points[i + 2]));
        HIntArray polygonCounts;
        for (int c : counts)
            polygonCounts.append(c);
        HIntArray polygonConnects;
        for (int c : connects)
            polygonConnects.append(c);
        HFnMesh mesh;
        HStatus status;
        HObject transform = mesh.create(static_cast<int>(array.length()), static_cast<int>(counts.size()), array,
                                        polygonCounts, polygonConnects, HObject::kNullObj, &status);
        EXPECT_TRUE(status);
        HFnDagNode node(transform);
        const std::string given = node.setName(HString(name.c_str())).asChar();
        HFnDagNode shape(node.child(0));
        shape.setName(HString((given + "Shape").c_str()));
        return given;
    }

    // Two quads side by side over six points: 0-1-4-3 and 1-2-5-4.
    static std::string MakeTwoQuads(const std::string& name)
    {
        return MakeMesh(name, {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0}, {4, 4}, {0, 1, 4, 3, 1, 2, 5, 4});
    }

    // A shader of the type and its shading group, named name and name + "SG".
    static void MakeShader(const std::string& type, const std::string& name)
    {
        ASSERT_TRUE(Run("shadingNode -asShader " + type + " -n " + name));
        HFnSet set;
        HStatus status;
        HObject group = set.create(HSelectionList(), HFnSet::kRenderableOnly, false, &status);
        ASSERT_TRUE(status);
        set.setName(HString((name + "SG").c_str()));
        ASSERT_TRUE(Run("connectAttr " + name + ".outColor " + name + "SG.surfaceShader"));
    }

    // A blind data type of one double attribute on the mesh.
    static HStatus AddDoubleBlindDataType(HFnMesh& mesh, int id, const char* name)
    {
        HStringArray names;
        names.append(name);
        HStringArray formats;
        formats.append("double");
        return mesh.createBlindDataType(id, names, names, formats);
    }

    // The red and blue shaders on the first and second face of the mesh's
    // transform, and a file texture on red's colour linked to UV set 1.
    static void ShadeTwoFacesWithTexture(const std::string& mesh)
    {
        MakeShader("phong", "red");
        MakeShader("lambert", "blue");
        ASSERT_TRUE(Run("sets -forceElement redSG " + mesh + ".f[0]"));
        ASSERT_TRUE(Run("sets -forceElement blueSG " + mesh + ".f[1]"));
        ASSERT_TRUE(Run("shadingNode -asTexture file -n skinTexture"));
        hoxa::HoxaTestHost::setValue("skinTexture.fileTextureName", "skin.png");
        ASSERT_TRUE(Run("connectAttr skinTexture.outColor red.color"));
        ASSERT_TRUE(Run("uvLink -uvSet " + mesh + ".uvSet[1] -texture skinTexture"));
    }

    // Joints j1, j2, j3 in a chain one unit apart in x, bound to the mesh's
    // transform; the skin cluster's name.
    static std::string BindToJointChain(const std::string& mesh)
    {
        HObject parent = HObject::kNullObj;
        for (const char* name : {"j1", "j2", "j3"}) {
            HFnIkJoint joint;
            HStatus status;
            HObject created = joint.create(parent, &status);
            EXPECT_TRUE(status);
            joint.setName(HString(name));
            if (!parent.isNull())
                hoxa::HoxaTestHost::setValue(std::string(name) + ".translateX", 1.0);
            parent = created;
        }
        EXPECT_TRUE(Run("select -r j1 j2 j3 " + mesh));
        EXPECT_TRUE(Run("newSkinCluster \"-toSelectedBones\""));
        std::string skin;
        EXPECT_TRUE(Run("ls -type skinCluster", &skin));
        return skin;
    }

    // A blend shape on the base shape with one target shape per weight, in
    // order, its envelope set to 1; the deformer's name.
    static std::string MakeBlendShape(const std::string& baseShape, const std::vector<std::string>& targetShapes)
    {
        HFnBlendShapeDeformer blend;
        HStatus status;
        HObject base = hoxa::HoxaTestHost::node(baseShape);
        blend.create(base, HFnBlendShapeDeformer::kLocalOrigin, &status);
        EXPECT_TRUE(status);
        for (size_t i = 0; i < targetShapes.size(); ++i)
            EXPECT_TRUE(blend.addTarget(base, static_cast<int>(i), hoxa::HoxaTestHost::node(targetShapes[i]), 1.0));
        return blend.name().asChar();
    }

    QmtHoxaExport& Exporter()
    {
        if (!mExport)
            mExport = std::make_unique<QmtHoxaExport>(QmtHoxaSdkManager::HoxaSdkManagerPtr());
        return *mExport;
    }

    // Runs the geometry walk of the exporter.
    QmtHoxaExport& BuildGeometry()
    {
        Exporter().BuildGeometry(HItDag::kDepthFirst, HFn::kInvalid);
        return *mExport;
    }

    QmtHoxaNode* Node(const std::string& name)
    {
        return static_cast<QmtHoxaNode*>(Exporter().mScene->GetRootNode()->FindChild(name.c_str(), true));
    }

    VQmtMesh* Mesh(const std::string& name)
    {
        QmtHoxaNode* node = Node(name);
        return node != nullptr ? node->GetMesh() : nullptr;
    }

    std::unique_ptr<QmtHoxaExport> mExport;
};

} // namespace exporttest
