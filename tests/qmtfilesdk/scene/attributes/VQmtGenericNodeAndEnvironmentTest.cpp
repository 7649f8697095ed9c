/*
 * Checks two attributes whose behaviour depends on properties added after creation. For
 * VQmtGenericNode the test covers its type name, its take list and the added value, error state
 * and container connection of its clones. For VQmtEnvironment it shows that ProvidesLighting
 * follows a Boolean property of that name and still does so in clones. Both tests end with a clone
 * kind that must be refused with null.
 */
#include "scene/attributes/VQmtEnvironment.h"
#include "scene/attributes/VQmtGenericNode.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

TEST(VQmtGenericNodeTest, IdentityTakesAndClones)
{
    ManagerPtr manager = MakeManager();
    VQmtGenericNode* generic = VQmtGenericNode::Create(manager.get(), "generic");
    ASSERT_NE(nullptr, generic);
    EXPECT_STREQ("GenericNode", generic->GetTypeName().Buffer());
    const VStringList flags = generic->GetTypeFlags();
    ASSERT_EQ(1, flags.GetCount());
    EXPECT_STREQ("GenericNode", flags.GetStringAt(0));
    ASSERT_EQ(1, generic->GetTakeNodeCount());
    EXPECT_STREQ("Default", generic->GetTakeNodeName(0));
    EXPECT_TRUE(PropertyNames(*generic).empty());

    // What a file gives it travels with its clones.
    VQmtProperty value = VQmtProperty::Create(generic, "Strength", DTDouble, "");
    const double strength = 0.5;
    ASSERT_TRUE(value.Set(&strength, eQmtDouble));
    // Set before any cloning, because the full clone made at the end is expected to report ID 0
    // and the text "Error".
    generic->GetError().SetLastErrorID(0);
    VQmtNode* container = VQmtNode::Create(manager.get(), "container");
    // Both kinds must read 0.5, whether the value is shared with the source or copied.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtGenericNode* clone = generic->TypedClone(container, type);
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ("generic", clone->GetName());
        double copied = 0.0;
        EXPECT_TRUE(clone->FindProperty("Strength").Get(&copied, eQmtDouble)) << type;
        EXPECT_EQ(0.5, copied) << type;
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    // A null container is accepted for a full clone.
    VQmtGenericNode* full = generic->TypedClone(nullptr, VQmtObject::eFullClone);
    EXPECT_EQ(0, full->GetLastErrorID());
    EXPECT_STREQ("Error", full->GetLastErrorString());
    EXPECT_EQ(nullptr, generic->Clone(container, static_cast<VQmtObject::ECloneType>(0)));
}

TEST(VQmtEnvironmentTest, ProvidesLightingComesFromItsProperty)
{
    ManagerPtr manager = MakeManager();
    VQmtEnvironment* environment = VQmtEnvironment::Create(manager.get(), "sky");
    ASSERT_NE(nullptr, environment);
    // Without the property the answer is false, so the getter has to cope with its absence.
    EXPECT_FALSE(environment->ProvidesLighting());

    VQmtProperty lighting = VQmtProperty::Create(environment, "ProvidesLighting", DTBool, "");
    const bool on = true;
    ASSERT_TRUE(lighting.Set(&on, eQmtBool));
    EXPECT_TRUE(environment->ProvidesLighting());

    // Both clone kinds are made after the property is switched on, so a clone that lost it would
    // fall back to false.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtEnvironment* clone = environment->TypedClone(nullptr, type);
        ASSERT_NE(nullptr, clone);
        EXPECT_STREQ("sky", clone->GetName());
        EXPECT_TRUE(clone->ProvidesLighting()) << type;
    }
    EXPECT_EQ(nullptr, environment->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
}

} // namespace
