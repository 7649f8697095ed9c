/*
 * Three fixtures build on one another for transform tests. The base one makes nodes with a full
 * set of transform properties at neutral values and offers setters, links and comparisons. The
 * second adds a scene with a current take, and the third builds a chain of three nodes before each
 * test. The setters do not create properties, so they need nodes from MakeNode() or nodes that
 * already have the property.
 */
#pragma once

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <initializer_list>
#include <string>

// Nodes with the transform properties that evaluation reads, a hierarchy
// built from connections, and matrix expectations.
class NodeTransformFixture : public ::testing::Test
{
protected:
    // A unique_ptr would call delete by default, but a manager is released through Destroy().
    struct ManagerDeleter
    {
        void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
    };

    void SetUp() override { mManager.reset(VQmtSdkManager::Create()); }

    // A node carrying the transform, pivot, limit and target properties
    // (found when the node declares them, made otherwise).
    VQmtNode* MakeNode(const char* name)
    {
        VQmtNode* node = VQmtNode::Create(mManager.get(), name);
        EXPECT_NE(nullptr, node);
        const unsigned animatable = QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated;
        // Translation and rotation start at 0 and scaling at 1, so a newly made set leaves a
        // node's local transform at identity. These three also get the animation flags, while the
        // vectors below pass 0 and have no flags changed.
        Vector(node, "Lcl Translation", DTLocalTranslation, 0.0, animatable);
        Vector(node, "Lcl Rotation", DTLocalRotation, 0.0, animatable);
        Vector(node, "Lcl Scaling", DTLocalScaling, 1.0, animatable);
        const char* zeroVectors[] = {"RotationOffset", "RotationPivot",  "ScalingOffset",        "ScalingPivot",
                                     "PreRotation",    "PostRotation",   "GeometricTranslation", "GeometricRotation",
                                     "TranslationMin", "TranslationMax", "RotationMin",          "RotationMax",
                                     "ScalingMin"};
        for (const char* vector : zeroVectors) {
            Vector(node, vector, DTDouble3, 0.0, 0);
        }
        // The geometric scaling is kept out of the zero list because a factor of 0 would flatten
        // the geometry.
        Vector(node, "GeometricScaling", DTDouble3, 1.0, 0);
        Vector(node, "ScalingMax", DTDouble3, 1.0, 0);
        const char* flags[] = {"QuaternionInterpolate", "RotationSpaceForLimitOnly", "TranslationActive",
                               "RotationActive", "ScalingActive"};
        for (const char* flag : flags) {
            Bool(node, flag);
        }
        const char* kinds[] = {"Translation", "Rotation", "Scaling"};
        const char* axes[] = {"MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"};
        for (const char* kind : kinds) {
            for (const char* axis : axes) {
                // Three kinds times six axes give 18 flags, from "TranslationMinX" to
                // "ScalingMaxZ". The temporary string lives until the call returns, so passing its
                // c_str() is fine.
                Bool(node, (std::string(kind) + axis).c_str());
            }
        }
        // The order of the names matters, since SetEnum() chooses by number: "Euler XYZ" is 0 and
        // "Spheric XYZ" is 6.
        Enum(node, "RotationOrder",
             {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ", "Euler ZXY", "Euler ZYX", "Spheric XYZ"});
        Enum(node, "InheritType", {"RrSs", "RSrs", "Rrs"});
        // The two reference properties start without a target. Aim() supplies one by connecting a
        // node to them.
        VQmtProperty::Create(node, "LookAtProperty", DTReferenceObject, "", true, nullptr);
        VQmtProperty::Create(node, "UpVectorProperty", DTReferenceObject, "", true, nullptr);
        return node;
    }

    // A missing property is reported by name as a failure and is not created. A fatal assertion
    // here ends only this helper, so the test that called it carries on.
    static void SetVector(VQmtNode* node, const char* name, double x, double y, double z)
    {
        VQmtProperty property = node->FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        const double v[3] = {x, y, z};
        ASSERT_TRUE(property.Set(v, eQmtDouble3, false)) << name;
    }

    static void SetBool(VQmtNode* node, const char* name, bool value)
    {
        VQmtProperty property = node->FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        ASSERT_TRUE(property.Set(&value, eQmtBool, false)) << name;
    }

    static void SetEnum(VQmtNode* node, const char* name, int value)
    {
        VQmtProperty property = node->FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        ASSERT_TRUE(property.Set(&value, eQmtEnum, false)) << name;
    }

    // child becomes a child of parent.
    static void Attach(VQmtNode* parent, VQmtNode* child)
    {
        // The child is the source side of the connection, so swapping the arguments would turn the
        // hierarchy upside down.
        ASSERT_TRUE(parent->GetRootProperty().ConnectSrcObject(child));
    }

    static void Aim(VQmtNode* node, const char* property, VQmtNode* at)
    {
        VQmtProperty p = node->FindProperty(property);
        ASSERT_TRUE(p.IsValid());
        // Existing targets are removed first, so aiming again replaces the target and the property
        // never holds two.
        p.DisconnectAllSrcObject();
        ASSERT_TRUE(p.ConnectSrcObject(at));
    }

    // The parameter type fixes the expectation at four rows of three values when compiling. The
    // matrix's last column is not compared.
    static void ExpectRows(const VQmtXMatrix& m, const double (&rows)[4][3], double tolerance = 1e-9)
    {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(rows[i][j], m.Get(i, j), tolerance) << "row " << i << " column " << j;
            }
        }
    }

    // Only the first three components are compared, and the fourth may hold anything.
    static void ExpectXYZ(const VQmtVector4& v, double x, double y, double z, double tolerance = 1e-9)
    {
        EXPECT_NEAR(x, v[0], tolerance);
        EXPECT_NEAR(y, v[1], tolerance);
        EXPECT_NEAR(z, v[2], tolerance);
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;

private:
    // Creation reports through found whether the node already had the property. Only a newly made
    // one gets the flags and the starting value, so a property that the node declares itself keeps
    // what it has. Bool() and Enum() follow the same rule.
    static void Vector(VQmtNode* node, const char* name, const VQmtDataType& type, double d, unsigned flags)
    {
        bool found = false;
        VQmtProperty property = VQmtProperty::Create(node, name, type, "", true, &found);
        ASSERT_TRUE(property.IsValid()) << name;
        if (!found) {
            if (flags != 0) {
                // Combining enumerators with | was stored as an unsigned number, so a cast back to
                // the enum type is needed.
                property.ModifyFlag(static_cast<QmtPropertyFlags::eQmtPropertyFlags>(flags), true);
            }
            const double v[3] = {d, d, d};
            property.Set(v, eQmtDouble3, false);
        }
    }

    static void Bool(VQmtNode* node, const char* name)
    {
        bool found = false;
        VQmtProperty property = VQmtProperty::Create(node, name, DTBool, "", true, &found);
        ASSERT_TRUE(property.IsValid()) << name;
        if (!found) {
            const bool value = false;
            property.Set(&value, eQmtBool, false);
        }
    }

    static void Enum(VQmtNode* node, const char* name, std::initializer_list<const char*> values)
    {
        bool found = false;
        VQmtProperty property = VQmtProperty::Create(node, name, DTEnum, "", true, &found);
        ASSERT_TRUE(property.IsValid()) << name;
        if (!found) {
            // Names are added to a new property only, because adding them to one that already has
            // its list would extend that list.
            for (const char* value : values) {
                property.AddEnumValue(value);
            }
            const int value = 0;
            property.Set(&value, eQmtEnum, false);
        }
    }
};

// Nodes that can be put in a scene.
class SceneNodeFixture : public NodeTransformFixture
{
protected:
    // Puts the nodes in a scene whose current take is the default one, so
    // that "current take" curves resolve.
    void InScene(std::initializer_list<VQmtNode*> nodes)
    {
        // The scene is made on the first call and reused later, so further calls add nodes to the
        // same scene.
        if (mScene == nullptr)
            mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
        for (VQmtNode* node : nodes) {
            node->SetDocument(mScene);
            ASSERT_EQ(mScene, node->GetScene());
        }
        // The take name is passed as a writable array because a string literal cannot be bound to
        // a non-const character pointer.
        char take[] = "Default";
        mScene->SetCurrentTake(take);
    }

    VQmtScene* mScene = nullptr;
};

// A root node named as a scene's root, with a child and a grandchild.
class NodeChainFixture : public NodeTransformFixture
{
protected:
    void SetUp() override
    {
        // The base version has to run first, since it creates the manager that MakeNode() uses.
        NodeTransformFixture::SetUp();
        mRoot = MakeNode("RootNode");
        mChild = MakeNode("child");
        mGrandChild = MakeNode("grandchild");
        Attach(mRoot, mChild);
        Attach(mChild, mGrandChild);
    }

    VQmtNode* mRoot = nullptr;
    VQmtNode* mChild = nullptr;
    VQmtNode* mGrandChild = nullptr;
};
