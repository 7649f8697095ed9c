/*
 * Checks the surface material classes through a manager that each test makes for itself: property
 * tables, class identity, comparison, colour access, cloning and the lookup of implementations for
 * render targets. Expected properties stand in two tables, the second holding what a phong adds to
 * a lambert, so one list can be built from the other. The cloning tests change or destroy the
 * source after the copy is made, which separates values a copy owns from values it reads through
 * its source. The last tests attach implementations to a material and ask GetImplementation which
 * one answers for a target.
 */
#include "scene/shading/VQmtSurfaceMaterial.h"

#include "../attributes/AttributeTestSupport.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

using namespace attrtest;

namespace {

// The order of the rows counts: RowNames of this table is compared with the property names of a
// real lambert. ShadingModel has to stay in row 0, because the phong list is made by overwriting
// that row.
const std::vector<PropertyRow> kLambertRows = {
    {"ShadingModel", &DTString, S("Lambert"), 0},
    {"MultiLayer", &DTBool, B(false), 0},
    {"EmissiveColor", &DTColor3, D3(0, 0, 0), 0},
    {"EmissiveFactor", &DTDouble, D(1), 0},
    {"AmbientColor", &DTColor3, D3(0.2, 0.2, 0.2), 0},
    {"AmbientFactor", &DTDouble, D(1), 0},
    {"DiffuseColor", &DTColor3, D3(0.8, 0.8, 0.8), 0},
    {"DiffuseFactor", &DTDouble, D(1), 0},
    {"Bump", &DTDouble3, D3(0, 0, 0), 0},
    {"NormalMap", &DTDouble3, D3(0, 0, 0), 0},
    {"TransparentColor", &DTColor3, D3(0, 0, 0), 0},
    {"TransparencyFactor", &DTDouble, D(0), 0},
};

// These rows follow the lambert rows in a phong, in this order. They are also why a phong never
// equals a lambert when the phong is on the left side.
const std::vector<PropertyRow> kPhongOwnRows = {
    {"SpecularColor", &DTColor3, D3(0.2, 0.2, 0.2), 0}, {"SpecularFactor", &DTDouble, D(1), 0},
    {"ShininessExponent", &DTDouble, D(20), 0},         {"ReflectionColor", &DTColor3, D3(0, 0, 0), 0},
    {"ReflectionFactor", &DTDouble, D(1), 0},
};

class SurfaceMaterialTest : public ::testing::Test
{
protected:
    ManagerPtr mManager = MakeManager();
};

TEST_F(SurfaceMaterialTest, NewMaterialsHoldTheirClassDefaultsInCreationOrder)
{
    // The first object of each class builds its class defaults.
    VQmtSurfaceLambert::Create(mManager.get(), "first lambert");
    VQmtSurfacePhong::Create(mManager.get(), "first phong");
    // The objects under test are the second of their class, so they show what an object gets from
    // defaults that were already built.
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(mManager.get(), "lambert");
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(mManager.get(), "phong");
    VQmtSurfaceMaterial* plain = VQmtSurfaceMaterial::Create(mManager.get(), "plain");
    ASSERT_NE(nullptr, lambert);
    ASSERT_NE(nullptr, phong);
    ASSERT_NE(nullptr, plain);

    ExpectRows(*lambert, kLambertRows);
    EXPECT_EQ(RowNames(kLambertRows), PropertyNames(*lambert));
    // The expected phong list is the 12 lambert rows with a new default in row 0, then the 5 phong
    // rows at the end, 17 in all.
    std::vector<PropertyRow> phongRows = kLambertRows;
    phongRows[0].mDefault = S("Phong");
    phongRows.insert(phongRows.end(), kPhongOwnRows.begin(), kPhongOwnRows.end());
    ExpectRows(*phong, phongRows);
    EXPECT_EQ(RowNames(phongRows), PropertyNames(*phong));
    ExpectRows(*plain, {{"ShadingModel", &DTString, S("Unknown"), 0}});

    // The casts give the three pointers one common type, without which the braced list could not
    // be deduced for the loop.
    for (VQmtSurfaceMaterial* material :
         {static_cast<VQmtSurfaceMaterial*>(lambert), static_cast<VQmtSurfaceMaterial*>(phong), plain}) {
        EXPECT_STREQ("", material->GetTypeName().Buffer());
    }
    // Pins the position in the channel table: a name inserted before index 14 would shift this one
    // and break code that indexes the table by number.
    EXPECT_STREQ("NormalMap", VQmtSurfaceMaterial::sChannelNames[14]);
}

TEST_F(SurfaceMaterialTest, PhongIsASurfaceMaterialButNotALambertByClass)
{
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(mManager.get(), "phong");
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(mManager.get(), "lambert");
    EXPECT_TRUE(phong->Is(VQmtSurfaceMaterial::ClassId));
    // In C++ a phong does derive from the lambert class, as the qualified TypedClone call in
    // CloneKindsAndReset shows. Is() goes by the registered class ids instead, where the phong
    // hangs under the surface material and not under the lambert.
    EXPECT_FALSE(phong->Is(VQmtSurfaceLambert::ClassId));
    EXPECT_TRUE(lambert->Is(VQmtSurfaceMaterial::ClassId));
    EXPECT_TRUE(lambert->Is(VQmtSurfaceLambert::ClassId));
}

TEST_F(SurfaceMaterialTest, EqualityLooksOnlyAtThePropertiesOfTheLeftSide)
{
    VQmtSurfaceLambert* a = VQmtSurfaceLambert::Create(mManager.get(), "a");
    VQmtSurfaceLambert* b = VQmtSurfaceLambert::Create(mManager.get(), "b");
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(mManager.get(), "phong");
    EXPECT_TRUE(*a == *b);
    // The factor is 1 by default, so 0.5 in b is the one value that now differs from a.
    b->SetDoubleParameter(b->GetDiffuseFactor(), 0.5);
    EXPECT_FALSE(*a == *b);

    // With their own shading models the two classes differ both ways.
    EXPECT_FALSE(*a == *phong);
    EXPECT_FALSE(*phong == *a);
    phong->ShadingModel.Set(VString("Lambert"));
    // With the shading model equal, every property of the lambert is found in the phong with the
    // same value. The phong's additional ones are not looked at from this side.
    EXPECT_TRUE(*a == *phong);
    EXPECT_FALSE(*phong == *a); // its own five properties are missing in the lambert
}

TEST_F(SurfaceMaterialTest, ColorParameterReadsThreeComponentsAndKeepsAlpha)
{
    VQmtSurfaceLambert* lambert = VQmtSurfaceLambert::Create(mManager.get(), "lambert");
    // The start values differ from the expected ones: 0.1 must become 0.8 in the colour
    // components, while the alpha of 0.25 has to survive the read.
    VQmtColor color(0.1, 0.1, 0.1, 0.25);
    EXPECT_TRUE(lambert->GetColorParameter(lambert->GetDiffuseColor(), color));
    EXPECT_DOUBLE_EQ(0.8, color.mRed);
    EXPECT_DOUBLE_EQ(0.8, color.mBlue);
    EXPECT_DOUBLE_EQ(0.25, color.mAlpha);
    EXPECT_TRUE(lambert->SetColorParameter(lambert->GetAmbientColor(), VQmtColor(0.5, 0.25, 0.125)));
    EXPECT_TRUE(lambert->GetColorParameter(lambert->GetAmbientColor(), color));
    // Green was 0.8 after the first read, so 0.25 can only come from the ambient colour just set.
    EXPECT_DOUBLE_EQ(0.25, color.mGreen);
}

TEST_F(SurfaceMaterialTest, FullCopyKeepsTextureConnectionsAndOutlivesItsSource)
{
    VQmtSurfacePhong* source = VQmtSurfacePhong::Create(mManager.get(), "shiny");
    VQmtTexture* diffuse = VQmtTexture::Create(mManager.get(), "diffuse");
    VQmtTexture* bump = VQmtTexture::Create(mManager.get(), "bump");
    source->DiffuseColor.ConnectSrcObject(diffuse);
    source->Bump.ConnectSrcObject(bump);
    source->Shininess.Set(42.0);
    source->SetColorParameter(source->GetSpecularColor(), VQmtColor(0.5, 0.5, 0.5));

    VQmtSurfacePhong* copy = source->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("shiny", copy->GetName());
    // Destroying the source before the checks proves that the copy holds its values and
    // connections itself.
    source->Destroy();

    EXPECT_DOUBLE_EQ(42.0, copy->Shininess.Get());
    EXPECT_DOUBLE_EQ(0.5, copy->SpecularColor.Get()[0]);
    EXPECT_STREQ("Phong", copy->ShadingModel.Get().Buffer());
    ASSERT_EQ(1, copy->DiffuseColor.GetSrcObjectCount());
    // The same texture pointer is expected: a full copy connects to the existing textures and does
    // not clone them.
    EXPECT_EQ(diffuse, copy->DiffuseColor.GetSrcObject(0));
    ASSERT_EQ(1, copy->Bump.GetSrcObjectCount());
    EXPECT_EQ(bump, copy->Bump.GetSrcObject(0));
}

TEST_F(SurfaceMaterialTest, CloneKindsAndReset)
{
    VQmtSurfaceLambert* source = VQmtSurfaceLambert::Create(mManager.get(), "matte");
    source->DiffuseFactor.Set(0.5);
    // A reference clone reads values through its source until it has its own, so the later change
    // from 0.5 to 0.25 shows up in it.
    VQmtSurfaceLambert* derived = source->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, derived);
    EXPECT_DOUBLE_EQ(0.5, derived->DiffuseFactor.Get());
    source->DiffuseFactor.Set(0.25);
    EXPECT_DOUBLE_EQ(0.25, derived->DiffuseFactor.Get()); // follows its source
    // A clone kind that is not supported gives null instead of falling back to one of the known
    // kinds.
    EXPECT_EQ(nullptr, source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
    // A phong copy is not a lambert by class, so the lambert's typed clone
    // refuses it.
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(mManager.get(), "phong");
    // The qualified call runs the lambert's version on a phong object, bypassing the phong's own.
    EXPECT_EQ(nullptr, phong->VQmtSurfaceLambert::TypedClone(nullptr, VQmtObject::eFullClone));

    source->ShadingModel.Set(VString("Custom"));
    source->Reset();
    EXPECT_STREQ("Lambert", source->ShadingModel.Get().Buffer());
    EXPECT_EQ(1, source->GetTakeNodeCount());
}

// ---- Implementations for render targets -----------------------------------------------

VQmtImplementation* AddImplementation(VQmtSdkManager* manager, VQmtObject* object, const char* name, const char* api,
                                      const char* language)
{
    // Creates an implementation, labels it with API and language and attaches it to the object.
    // The pointer is returned so that a test can compare it with the lookup result.
    VQmtImplementation* implementation = VQmtImplementation::Create(manager, name);
    implementation->RenderAPI.Set(VString(api));
    implementation->Language.Set(VString(language));
    object->AddImplementation(implementation);
    return implementation;
}

TEST_F(SurfaceMaterialTest, ImplementationForATargetIsTheLastThatFits)
{
    VQmtSurfacePhong* material = VQmtSurfacePhong::Create(mManager.get(), "material");
    AddImplementation(mManager.get(), material, "first", "OpenGL", "CGFX");
    VQmtImplementation* mr = AddImplementation(mManager.get(), material, "mr", "MentalRay", "MentalRaySL");
    VQmtImplementation* second = AddImplementation(mManager.get(), material, "second", "DirectX", "CGFX");

    // Both "first" and "second" carry the language CGFX, with different APIs, and the one added
    // later wins.
    EXPECT_EQ(second, GetImplementation(material, eTargetCgfx));
    EXPECT_EQ(mr, GetImplementation(material, eTargetMentalRay));
    EXPECT_EQ(nullptr, GetImplementation(material, eTargetHlsl));
    // A target number without a match and a null material both give null, so callers have to check
    // the result.
    EXPECT_EQ(nullptr, GetImplementation(material, 4));
    EXPECT_EQ(nullptr, GetImplementation(nullptr, eTargetCgfx));

    // A material without one answers for the material it refers to.
    VQmtSurfacePhong* twin = material->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_TRUE(twin->IsAReferenceTo());
    // The twin had no implementation added to it, so the answer comes from the material it refers
    // to.
    EXPECT_EQ(second, GetImplementation(twin, eTargetCgfx));
}

TEST_F(SurfaceMaterialTest, ImplementationThatRefersToAnotherIsReplacedByIt)
{
    VQmtSurfaceLambert* material = VQmtSurfaceLambert::Create(mManager.get(), "material");
    VQmtImplementation* original = VQmtImplementation::Create(mManager.get(), "original");
    // Only the language is set, and that is enough for the CGFX target to match.
    original->Language.Set(VString("CGFX"));
    VQmtImplementation* twin = original->TypedClone(nullptr, VQmtObject::eReferenceClone);
    // Two links in a row, twinOfTwin to twin to original. Following a single link would return
    // twin, so the lookup has to go on to the end of the chain.
    VQmtImplementation* twinOfTwin = twin->TypedClone(nullptr, VQmtObject::eReferenceClone);
    material->AddImplementation(twinOfTwin);
    EXPECT_EQ(original, GetImplementation(material, eTargetCgfx));
}

} // namespace
