#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/VQmtDataType.h"

#include "object/VQmtSdkManager.h"

#include <gtest/gtest.h>

namespace {

class VQmtDataTypeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = VQmtSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    VQmtSdkManager* mManager = nullptr;
};

TEST_F(VQmtDataTypeTest, TheManagerRegistersTheTypesInTableOrder)
{
    ASSERT_EQ(92, mManager->GetQmtDataTypeCount());
    EXPECT_EQ(DTBool, mManager->GetQmtDataType(0));
    EXPECT_EQ(DTWarning, mManager->GetQmtDataType(91));
    EXPECT_EQ(DTNone, mManager->GetQmtDataType(92));
    EXPECT_STREQ("VString", DTString.GetName());
    EXPECT_EQ(eQmtDouble44, DTDouble44.GetType());
    EXPECT_STREQ("Lcl Translation", DTLocalTranslation.GetName());
    EXPECT_EQ(eQmtDouble3, DTLocalTranslation.GetType());

    // Names registered twice: the lookup finds the first.
    EXPECT_EQ(DTReference, mManager->GetQmtDataTypeFromName("Reference"));
    EXPECT_NE(DTReference, DTReferenceProperty);
    EXPECT_EQ(DTLayerElementVisibility, mManager->GetQmtDataTypeFromName("Visibility"));
    EXPECT_EQ(eQmtBool, mManager->GetQmtDataTypeFromName("Visibility").GetType());
    EXPECT_EQ(eQmtDouble, DTVisibility.GetType());
    EXPECT_EQ(DTNone, mManager->GetQmtDataTypeFromName("no such type"));
    EXPECT_EQ(DTNone, mManager->GetQmtDataTypeFromName(nullptr));

    // A second manager shares the list.
    VQmtSdkManager* second = VQmtSdkManager::Create();
    EXPECT_EQ(92, second->GetQmtDataTypeCount());
    second->Destroy();
    EXPECT_EQ(92, mManager->GetQmtDataTypeCount());
}

TEST_F(VQmtDataTypeTest, CreatedTypesJoinTheList)
{
    const VQmtDataType first = mManager->CreateQmtDataType("Twice", eQmtInteger);
    const VQmtDataType second = mManager->CreateQmtDataType("Twice", eQmtDouble);
    EXPECT_EQ(94, mManager->GetQmtDataTypeCount());
    EXPECT_EQ(first, mManager->GetQmtDataTypeFromName("Twice"));
    EXPECT_NE(first, second);

    const VQmtDataType derived = VQmtDataType::Create("MyColor", DTColor3);
    EXPECT_EQ(eQmtDouble3, derived.GetType());
    EXPECT_STREQ("MyColor", derived.GetName());
    VQmtDataType copy = derived;
    copy.Destroy();
    EXPECT_EQ(nullptr, copy.GetPage());
}

TEST_F(VQmtDataTypeTest, EmptyTypeAndBasicTypes)
{
    EXPECT_STREQ("", DTNone.GetName());
    EXPECT_EQ(eQmtUndefined, DTNone.GetType());
    EXPECT_FALSE(VQmtDataType().Valid());
    for (int type = 0; type < eQmtTypeCount; ++type)
        EXPECT_EQ(type, GetQmtDataType(static_cast<EQmtType>(type)).GetType()) << type;
    EXPECT_EQ(DTString, GetQmtDataType(eQmtString));
    EXPECT_EQ(DTNone, GetQmtDataType(static_cast<EQmtType>(77)));
}

TEST_F(VQmtDataTypeTest, FileTypeNames)
{
    struct Case
    {
        const VQmtDataType* type;
        const char* name;
    };
    const Case cases[] = {
        {&DTDouble3, "Vector3D"},
        {&DTAction, "Action"},
        {&DTBool, "bool"},
        {&DTDouble44, "matrix4x4"},
        {&DTNone, "event"},
        {&DTReferenceProperty, "Reference"},
        {&DTReference, "Reference"},
        {&DTLocalTranslation, "Lcl Translation"},
        {&DTLayerElementVisibility, "Visibility"},
        // The double "Visibility" would read back as the bool one: written
        // under its basic type instead.
        {&DTVisibility, "double"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, QmtDataTypeToFormatPropertyType(*c.type)) << c.type->GetName();

    EXPECT_EQ(DTBool, FormatPropertyTypeToQmtDataType("bool"));
    // Names compare case-sensitively; a registered type's own name reads too.
    EXPECT_EQ(DTNone, FormatPropertyTypeToQmtDataType("BOOL"));
    EXPECT_EQ(DTBool, FormatPropertyTypeToQmtDataType("Bool"));
    EXPECT_EQ(DTNone, FormatPropertyTypeToQmtDataType("no such name"));
    EXPECT_EQ(DTNone, FormatPropertyTypeToQmtDataType(nullptr));
    EXPECT_EQ(DTDouble3, FormatPropertyTypeToQmtDataType("Vector3D"));
}

TEST_F(VQmtDataTypeTest, EveryTypeReadsBackFromItsFileTypeName)
{
    const VQmtDataType own = mManager->CreateQmtDataType("MyDistance", eQmtDistance);
    EXPECT_STREQ("MyDistance", QmtDataTypeToFormatPropertyType(own));
    for (int i = 0; i < mManager->GetQmtDataTypeCount(); ++i) {
        const VQmtDataType& type = mManager->GetQmtDataType(i);
        const VQmtDataType& back = FormatPropertyTypeToQmtDataType(QmtDataTypeToFormatPropertyType(type));
        // The same type, or at least one of the same basic value type.
        EXPECT_EQ(type.GetType(), back.GetType()) << type.GetName();
    }
    EXPECT_EQ(DTLocalTranslation, FormatPropertyTypeToQmtDataType(QmtDataTypeToFormatPropertyType(DTLocalTranslation)));
    EXPECT_EQ(DTLayerElementVisibility,
              FormatPropertyTypeToQmtDataType(QmtDataTypeToFormatPropertyType(DTLayerElementVisibility)));
}

} // namespace

TEST(VQmtDataTypeLifetime, HandlesAreEmptiedWhenTheLastManagerGoes)
{
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    ASSERT_TRUE(DTBool.Valid());
    manager->Destroy();
    EXPECT_FALSE(DTBool.Valid());
    EXPECT_FALSE(DTLocalTranslation.Valid());
    manager = VQmtSdkManager::Create();
    EXPECT_TRUE(DTBool.Valid()) << "a new manager registers the types again";
    manager->Destroy();
}
