#include "ObjectTestClasses.h"

#include "object/VQmtPlug.h"
#include "object/kQmtClassId.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(kQmtClassId, InvalidIdGivesNeutralAnswers)
{
    kQmtClassId invalid;
    EXPECT_STREQ(invalid.GetName(), "");
    EXPECT_FALSE(invalid.GetParent().IsValid());
    EXPECT_FALSE(invalid.Is(invalid));
    EXPECT_STREQ(invalid.GetQmtFileTypeName(true), "");
    EXPECT_STREQ(invalid.GetObjectTypePrefix(), "");
    EXPECT_FALSE(invalid.SetQmtFileTypeName("x"));
    EXPECT_FALSE(invalid.Override(nullptr));

    ManagerPtr manager(VQmtSdkManager::Create());
    EXPECT_EQ(manager->GetClassDefaultPropertyHandle(invalid), nullptr);
    EXPECT_EQ(manager->ClassInstanceIncRef(invalid), 0);
    EXPECT_EQ(manager->GetClassInstanceRef(invalid), 0);
    EXPECT_EQ(invalid.Create(*manager, "x", nullptr), nullptr);
    EXPECT_EQ(VQmtPlug::Create(manager.get(), "x"), nullptr);
    EXPECT_EQ(manager->CreateClass(invalid, "x"), nullptr);
    EXPECT_FALSE(VQmtNode::ClassId.Is(invalid));
}

TEST(kQmtClassId, InheritanceOfTypeNamesAndPrefixes)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    EXPECT_STREQ(VQmtSkin::ClassId.GetQmtFileTypeName(true), "Deformer");
    EXPECT_STREQ(VQmtSkin::ClassId.GetQmtFileTypeName(false), "");
    EXPECT_STREQ(VQmtCluster::ClassId.GetObjectTypePrefix(), "SubDeformer::");
    EXPECT_STREQ(VQmtGeometry::ClassId.GetObjectTypePrefix(), "Geometry::");
    EXPECT_STREQ(VQmtObject::ClassId.GetObjectTypePrefix(), "");
    EXPECT_TRUE(VQmtNode::ClassId.Is(VQmtTakeNodeContainer::ClassId));
    EXPECT_TRUE(VQmtNode::ClassId.Is(VQmtObject::ClassId));
    EXPECT_FALSE(VQmtObject::ClassId.Is(VQmtNode::ClassId));
    EXPECT_EQ(VQmtNode::ClassId.GetParent(), VQmtTakeNodeContainer::ClassId);

    // An empty own prefix shows the nearest one up the chain.
    kQmtClassId child =
        manager->Internal_RegisterQmtClass("ObjTestSkinChild", VQmtSkin::ClassId, nullptr, nullptr, nullptr);
    child.SetObjectTypePrefix("");
    EXPECT_STREQ(child.GetObjectTypePrefix(), "Deformer::");
}

TEST(kQmtClassId, RegistryLookups)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    EXPECT_EQ(manager->FindClass("VQmtNode"), VQmtNode::ClassId);
    EXPECT_FALSE(manager->FindClass("vqmtnode").IsValid());
    EXPECT_FALSE(manager->FindClass(nullptr).IsValid());
    EXPECT_EQ(manager->FindQmtFileClass("Model", ""), VQmtNode::ClassId);
    EXPECT_EQ(manager->FindQmtFileClass("Constraint", ""), VQmtConstraint::ClassId);
    EXPECT_FALSE(manager->FindQmtFileClass("Model", "x").IsValid());

    // A second class of a registered name is refused; the first stays found.
    const int count = manager->GetQmtClassCount();
    kQmtClassId duplicate =
        manager->Internal_RegisterQmtClass("VQmtNode", VQmtObject::ClassId, nullptr, "Other", nullptr);
    EXPECT_FALSE(duplicate.IsValid());
    EXPECT_EQ(manager->FindClass("VQmtNode"), VQmtNode::ClassId);
    EXPECT_FALSE(manager->FindQmtFileClass("Other", "").IsValid());
    EXPECT_EQ(manager->GetQmtClassCount(), count);
    EXPECT_TRUE(manager->Internal_RegisterQmtClass(VQmtNode::ClassId));
    EXPECT_FALSE(manager->Internal_RegisterQmtClass(kQmtClassId()));
    EXPECT_EQ(manager->GetQmtClassCount(), count);

    // The walk visits every class once, in byte order of the names.
    std::vector<std::string> names;
    for (kQmtClassId id = manager->GetNextQmtClass(kQmtClassId()); id.IsValid(); id = manager->GetNextQmtClass(id)) {
        names.push_back(id.GetName());
    }
    EXPECT_EQ(static_cast<int>(names.size()), count);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_LT(std::find(names.begin(), names.end(), "VQmtNode"),
              std::find(names.begin(), names.end(), "VQmtNodeAttribute"));
}

TEST(kQmtClassId, StaticsAreResetWhenTheLastManagerGoes)
{
    {
        ManagerPtr manager(VQmtSdkManager::Create());
        EXPECT_TRUE(VQmtNode::ClassId.IsValid());
    }
    EXPECT_FALSE(VQmtNode::ClassId.IsValid());
    EXPECT_FALSE(VQmtObject::ClassId.IsValid());
}

} // namespace
