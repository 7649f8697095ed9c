/*
 * Checks type names and cloning for object metadata and for an optical reference. The two differ
 * in what a full clone does with the name.
 */
#include "scene/assets/VQmtObjectMetaData.h"

#include "../attributes/AttributeTestSupport.h"
#include "scene/attributes/VQmtOpticalReference.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

TEST(ObjectMetaDataTest, CopiesAndTypeNames)
{
    ManagerPtr manager = MakeManager();
    VQmtObjectMetaData* data = VQmtObjectMetaData::Create(manager.get(), "notes");
    VQmtTypedProperty<VString>(VQmtProperty::Create(data, "Author", DTString, "")).Set(VString("someone"));
    EXPECT_STREQ("ObjectMetaData", data->GetTypeName().Buffer());
    // Asks twice on purpose: a second call has to give the same text as the first.
    EXPECT_STREQ(data->GetTypeName().Buffer(), data->GetTypeName().Buffer());
    EXPECT_EQ(0, data->GetTypeFlags().GetCount());

    // With a null container the clone is connected nowhere, but it keeps the name.
    VQmtObjectMetaData* copy = data->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("notes", copy->GetName());
    // The source serves as its own container here, so the clone becomes a source object of the
    // very object it was made from.
    VQmtObjectMetaData* twin = data->TypedClone(data, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, twin);
    EXPECT_TRUE(data->GetRootProperty().IsConnectedSrcObject(twin));
    // 0 is not a clone type, so no object is made.
    EXPECT_EQ(nullptr, data->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)));

    VQmtOpticalReference* optical = VQmtOpticalReference::Create(manager.get(), "mocap:optical");
    EXPECT_EQ(10, optical->GetAttributeType());
    EXPECT_STREQ("Optical", optical->GetTypeName().Buffer());
    VQmtOpticalReference* deep = optical->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, deep);
    // A full clone of the optical reference loses its name, whereas the reference clone below
    // keeps it with its "mocap:" prefix.
    EXPECT_STREQ("", deep->GetName());
    VQmtOpticalReference* derived = optical->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, derived);
    EXPECT_STREQ("mocap:optical", derived->GetName());
}

} // namespace
