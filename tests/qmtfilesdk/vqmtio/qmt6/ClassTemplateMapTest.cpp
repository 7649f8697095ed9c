// The class templates of a file's definitions, merged into the objects a
// read makes: set values and decided flags are passed on where the object
// has none of its own, properties the class lacks are added, and every
// object of the class gets the same.
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/qmt6/ClassTemplateMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

double DoubleOf(const VQmtProperty& property)
{
    double value = 0.0;
    EXPECT_TRUE(property.Get(&value, eQmtDouble));
    return value;
}

TEST(ClassTemplateMap, MergePassesOnTheTemplateWhereTheObjectHasNothingOfItsOwn)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtNode* model = VQmtNode::Create(manager, "Model_TemplateObject");
    model->AxisLen.Set(25.0);
    model->Show.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    VQmtProperty extra = VQmtProperty::Create(model, "Extra", DTDouble, "");
    const double extraValue = 3.5;
    extra.Set(&extraValue, eQmtDouble);
    extra.ModifyFlag(QmtPropertyFlags::eUser, true);
    VQmtProperty group = VQmtProperty::Create(model, "Group", DTCompound, "");
    VQmtProperty depth = VQmtProperty::Create(group, "Depth", DTDouble, "");
    const double depthValue = 4.0;
    depth.Set(&depthValue, eQmtDouble);
    ClassTemplateMap templates;
    ASSERT_TRUE(templates.AddClassId(VQmtNode::ClassId, model));

    // Two new nodes (the second merge answers as the first) and one with a
    // value and a flag of its own, which it keeps.
    VQmtNode* first = VQmtNode::Create(manager, "First");
    VQmtNode* second = VQmtNode::Create(manager, "Second");
    VQmtNode* own = VQmtNode::Create(manager, "Own");
    own->AxisLen.Set(7.0);
    // The class's own value of the flag, decided by the node itself.
    ASSERT_TRUE(own->Show.SetFlagInheritType(QmtPropertyFlags::eAnimatable, eQmtOverride));
    ASSERT_FALSE(own->Show.GetFlag(QmtPropertyFlags::eAnimatable));
    for (VQmtNode* node : {first, second, own}) {
        SCOPED_TRACE(node->GetName());
        ASSERT_TRUE(templates.MergeWithTemplate(node));
        const bool isOwn = node == own;
        EXPECT_EQ(node->AxisLen.Get(), isOwn ? 7.0 : 25.0);
        EXPECT_EQ(node->Show.GetFlag(QmtPropertyFlags::eAnimatable), !isOwn);
        EXPECT_TRUE(node->Show.ModifiedFlag(QmtPropertyFlags::eAnimatable));
        // What the template left to the class stays inherited.
        EXPECT_FALSE(node->RotationMax.Modified());
        EXPECT_FALSE(node->Show.ModifiedFlag(QmtPropertyFlags::eUIHidden));
        const VQmtProperty added = node->FindProperty("Extra");
        ASSERT_TRUE(added.IsValid());
        EXPECT_EQ(DoubleOf(added), 3.5);
        EXPECT_TRUE(added.GetFlag(QmtPropertyFlags::eUser));
        const VQmtProperty child(node->GetRootProperty().GetPropertyHandle().Find(
            "Group|Depth", VQmtProperty::sHierarchicalSeparator, true));
        ASSERT_TRUE(child.IsValid());
        EXPECT_EQ(DoubleOf(child), 4.0);
    }
    // A second merge into the same node changes nothing.
    ASSERT_TRUE(templates.MergeWithTemplate(first));
    EXPECT_EQ(first->AxisLen.Get(), 25.0);
    int extras = 0;
    for (VQmtPropertyHandle h = first->GetRootProperty().GetPropertyHandle().GetFirstDescendent(); h.Valid();
         h = first->GetRootProperty().GetPropertyHandle().GetNextDescendent(h))
        extras += std::string(h.GetName()) == "Extra" ? 1 : 0;
    EXPECT_EQ(extras, 1);

    // An object of a class without a template is left alone.
    VQmtMesh* mesh = VQmtMesh::Create(manager, "Mesh");
    EXPECT_FALSE(templates.MergeWithTemplate(mesh));
    EXPECT_FALSE(mesh->FindProperty("Extra").IsValid());
    templates.Clear();
    manager->Destroy();
}

} // namespace
