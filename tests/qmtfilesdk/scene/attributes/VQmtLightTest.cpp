/*
 * Checks VQmtLight's property set, its accessors and its cloning. The fixture builds a fresh
 * manager and light for each test, and kLightRows is the shared picture of an untouched light: it
 * is compared with a new light and again with one that was changed and then put through Init. The
 * remaining tests look at ownership of the file name, treatment of alpha, the shadow texture, and
 * the values that clones carry.
 */
#include "scene/attributes/VQmtLight.h"

#include "AttributeTestSupport.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

#include <string>

using namespace attrtest;

namespace {

const unsigned int A = 9; // animatable and animated

// Expected name, type, default and flags of the light's properties, in creation order. The name
// list is compared as a whole, so a property that is added, renamed or moved in VQmtLight needs
// the same change here.
const std::vector<PropertyRow> kLightRows = {
    {"Color", &DTColor3, D3(1, 1, 1), A},
    {"LightType", &DTEnum, I(0), 0},
    {"CastLightOnObject", &DTBool, B(true), 0},
    {"DrawVolumetricLight", &DTBool, B(true), 0},
    {"DrawGroundProjection", &DTBool, B(true), 0},
    {"DrawFrontFacingVolumetricLight", &DTBool, B(false), 0},
    {"Intensity", &DTDouble, D(100), A},
    {"HotSpot", &DTDouble, D(0), A},
    {"Cone angle", &DTDouble, D(45), A},
    {"Fog", &DTDouble, D(50), A},
    {"DecayType", &DTEnum, I(0), 0},
    {"DecayStart", &DTDouble, D(0), A},
    {"FileName", &DTString, S(""), 0},
    {"EnableNearAttenuation", &DTBool, B(false), 0},
    {"NearAttenuationStart", &DTDouble, D(0), A},
    {"NearAttenuationEnd", &DTDouble, D(0), A},
    {"EnableFarAttenuation", &DTBool, B(false), 0},
    {"FarAttenuationStart", &DTDouble, D(0), A},
    {"FarAttenuationEnd", &DTDouble, D(0), A},
    {"CastShadows", &DTBool, B(false), 0},
    {"ShadowColor", &DTColor3, D3(0, 0, 0), A},
};

class VQmtLightTest : public ::testing::Test
{
protected:
    // The tested light is the second of its class, so the checks run on an object built when the
    // class already has an instance. A failed ASSERT here makes gtest skip the test body, which
    // may therefore use mLight without a null check.
    void SetUp() override
    {
        ASSERT_NE(nullptr, VQmtLight::Create(mManager.get(), "first"));
        mLight = VQmtLight::Create(mManager.get(), "light");
        ASSERT_NE(nullptr, mLight);
    }

    // Initialised before SetUp runs, which needs it for both Create calls.
    ManagerPtr mManager = MakeManager();
    VQmtLight* mLight = nullptr;
};

TEST_F(VQmtLightTest, PropertiesHaveTheirNamesTypesDefaultsAndFlagsInCreationOrder)
{
    ExpectRows(*mLight, kLightRows);
    EXPECT_EQ(RowNames(kLightRows), PropertyNames(*mLight));
    // However often the properties are built, the item lists stay the same.
    mLight->ConstructProperties(true);
    mLight->ConstructProperties(false);
    // These counts would grow if a repeated build appended its items to the lists again.
    EXPECT_EQ(3, mLight->LightType.GetEnumCount());
    EXPECT_EQ(4, mLight->DecayType.GetEnumCount());
    EXPECT_STREQ("Infinite Light", mLight->LightType.GetEnumValue(1));
    EXPECT_STREQ("Cubic", mLight->DecayType.GetEnumValue(3));
    EXPECT_EQ(VQmtNodeAttribute::eLight, mLight->GetAttributeType());
}

TEST_F(VQmtLightTest, InitRestoresEveryDefault)
{
    mLight->SetDefaultIntensity(10.0);
    mLight->SetLightType(VQmtLight::eSpot);
    mLight->SetFileName("gobo.png");
    mLight->SetDefaultColor(VQmtColor(0.2, 0.3, 0.4));
    // This value is written straight to the property and the others through setters; Init has to
    // undo both kinds of change.
    mLight->FarAttenuationEnd.Set(7.0);
    mLight->Init();
    ExpectRows(*mLight, kLightRows);
}

TEST_F(VQmtLightTest, FileNameBelongsToTheLightAndHasNoLengthLimit)
{
    // A light with no name set answers null, so a caller must check before treating the result as
    // a string.
    EXPECT_EQ(nullptr, mLight->GetFileName());
    mLight->SetFileName("a");
    EXPECT_STREQ("a", mLight->GetFileName());

    // Each light answers its own text, whatever the other lights hold.
    VQmtLight* other = VQmtLight::Create(mManager.get(), "other");
    const std::string longName(5000, 'x');
    other->SetFileName(longName.c_str());
    // Both pointers are fetched before either is compared. If the lights shared one buffer, the
    // second call would overwrite the first and mine would show the long run of x.
    const char* mine = mLight->GetFileName();
    const char* theirs = other->GetFileName();
    EXPECT_STREQ("a", mine);
    EXPECT_EQ(longName, theirs);
}

TEST_F(VQmtLightTest, ColoursKeepOrDropTheAlpha)
{
    // The target starts with alpha 0.25 because GetDefaultColor fills in red, green and blue and
    // leaves alpha as it was: the 0.9 passed to the setter is lost and 0.25 remains.
    VQmtColor color(0.0, 0.0, 0.0, 0.25);
    mLight->SetDefaultColor(VQmtColor(0.5, 0.6, 0.7, 0.9));
    mLight->GetDefaultColor(color);
    EXPECT_EQ(VQmtColor(0.5, 0.6, 0.7, 0.25), color);
    mLight->SetShadowColor(VQmtColor(0.1, 0.2, 0.3, 0.4));
    // The shadow colour is returned as a new value instead, with alpha 1.0 in place of the 0.4
    // that was set.
    EXPECT_EQ(VQmtColor(0.1, 0.2, 0.3, 1.0), mLight->GetShadowColor());
}

TEST_F(VQmtLightTest, ShadowTexture)
{
    EXPECT_EQ(nullptr, mLight->GetShadowTexture());
    VQmtTexture* texture = VQmtTexture::Create(mManager.get(), "shadow");
    ASSERT_NE(nullptr, texture);
    // Setting null on a light without a texture is allowed and changes nothing.
    mLight->SetShadowTexture(nullptr);
    EXPECT_EQ(nullptr, mLight->GetShadowTexture());
    mLight->SetShadowTexture(texture);
    EXPECT_EQ(texture, mLight->GetShadowTexture());
}

TEST_F(VQmtLightTest, CopiesAndClonesCarryEveryValue)
{
    mLight->SetDefaultIntensity(42.0);
    mLight->SetDecayType(VQmtLight::eQuadratic);
    mLight->NearAttenuationEnd.Set(3.0);
    mLight->SetFileName("ies.txt");

    VQmtNode* container = VQmtNode::Create(mManager.get(), "container");
    // The same values are expected from both kinds, so a reference clone has to answer through its
    // typed getters just as a full clone does.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtLight* clone = mLight->TypedClone(container, type);
        ASSERT_NE(nullptr, clone) << type;
        EXPECT_STREQ("light", clone->GetName());
        EXPECT_EQ(42.0, clone->GetDefaultIntensity());
        EXPECT_EQ(VQmtLight::eQuadratic, clone->GetDecayType());
        EXPECT_EQ(3.0, clone->NearAttenuationEnd.Get());
        EXPECT_STREQ("ies.txt", clone->GetFileName());
        EXPECT_TRUE(container->GetRootProperty().IsConnectedSrcObject(clone));
    }
    EXPECT_EQ(nullptr, mLight->Clone(container, static_cast<VQmtObject::ECloneType>(0)));
}

} // namespace
