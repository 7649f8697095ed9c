/*
 * Pins what cloning does with a property added to a VQmtExposureControl. One source, made by a
 * manager from MakeManager, serves the whole test: the reference clone reads the source's 2.0
 * until it is written, while the full clone gets the name but no Exposure property. The steps
 * share this source, so its value has to survive the write to the twin.
 */
#include "scene/attributes/VQmtExposureControl.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

TEST(VQmtExposureControlTest, ClonesFollowTheirKind)
{
    ManagerPtr manager = MakeManager();
    VQmtExposureControl* source = VQmtExposureControl::Create(manager.get(), "exposure");
    ASSERT_NE(nullptr, source);
    EXPECT_TRUE(PropertyNames(*source).empty());
    VQmtProperty value = VQmtProperty::Create(source, "Exposure", DTDouble, "");
    const double two = 2.0;
    ASSERT_TRUE(value.Set(&two, eQmtDouble));
    VQmtNode* container = VQmtNode::Create(manager.get(), "container");

    // A reference copy reads the source's values until it gets its own.
    VQmtExposureControl* twin = source->TypedClone(container, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, twin);
    EXPECT_STREQ("exposure", twin->GetName());
    EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(twin));
    double read = 0.0;
    ASSERT_TRUE(twin->FindProperty("Exposure").Get(&read, eQmtDouble));
    EXPECT_EQ(2.0, read);
    const double three = 3.0;
    // The write must stay on the twin; if it went through the reference, the source would read 3.0
    // below.
    ASSERT_TRUE(twin->FindProperty("Exposure").Set(&three, eQmtDouble));
    ASSERT_TRUE(source->FindProperty("Exposure").Get(&read, eQmtDouble));
    EXPECT_EQ(2.0, read);

    // A deep copy keeps the name; the source's property values stay behind.
    VQmtExposureControl* copy = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("exposure", copy->GetName());
    EXPECT_FALSE(copy->FindProperty("Exposure").IsValid());

    // The cast value 3 gets null even with a valid container.
    EXPECT_EQ(nullptr, source->TypedClone(container, static_cast<VQmtObject::ECloneType>(3)));
    // Compare answers 0 although the copy lacks Exposure, so a match under eCompareDefault says
    // nothing about added properties.
    EXPECT_EQ(0, source->Compare(copy, VQmtObject::eCompareDefault));
}

} // namespace
