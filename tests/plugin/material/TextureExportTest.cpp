/*
 * Runs ConvertTexture on a file node of the test host and reads the result back from a scene
 * texture. The fixture makes the nodes under fixed names, the tests set the placement's values
 * through plug texts, and the texture's getters show what the conversion wrote. A table of cases
 * covers the placement arithmetic with and without a NURBS surface. The other tests cover the
 * settings passed as arguments, a missing placement and calls that are refused.
 */
#include "MaterialTestHost.h"

#include "material/QmtHoxaTextureExport.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/shading/VQmtTexture.h"

#include <cmath>

namespace {

using hoxa::HoxaTestHost;
using materialtest::MaterialTest;
using QmtHoxaMaterial::Export::ConvertTexture;

// rotateFrame is set in radians while GetRotationW answers in degrees: kPi / 2 goes in and 90 is
// expected.
const double kPi = 3.14159265358979323846;

class TextureExportTest : public MaterialTest
{
protected:
    // A file texture "wood" showing path, fed by a placement "place".
    void MakeTexture(const char* path, bool withPlacement = true)
    {
        HoxaTestHost::createNode("file", "wood");
        HoxaTestHost::setValue("wood.fileTextureName", path);
        if (withPlacement) {
            HoxaTestHost::createNode("place2dTexture", "place");
            HoxaTestHost::connect("place.outUV", "wood.uv");
        }
    }
    // The name differs from the node's, so it tells whether a conversion wrote anything: "wood"
    // after a success, still "fresh" after a refusal.
    VQmtTexture* NewTexture() { return VQmtTexture::Create(mScene, "fresh"); }
    VQmtNurbsSurface* NewSurface(int uCount, VQmtNurbsSurface::ENurbType uType, int vCount,
                                 VQmtNurbsSurface::ENurbType vType)
    {
        VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mScene, "surface");
        surface->SetOrder(4, 4);
        surface->InitControlPoints(uCount, uType, vCount, vType);
        return surface;
    }
};

TEST_F(TextureExportTest, NameFileAndSettingsComeFromTheNode)
{
    MakeTexture("textures/wood.png");
    VQmtTexture* texture = NewTexture();
    // The fifth to seventh arguments must come back as alpha source, default alpha and blend mode.
    ASSERT_TRUE(ConvertTexture(texture, HoxaTestHost::node("wood"), nullptr, 0, VQmtTexture::eAlphaBlack, 0.25f,
                               VQmtTexture::eBlendModulate));
    EXPECT_STREQ(texture->GetName(), "wood");
    // The file name is the host's text, relative paths included.
    EXPECT_STREQ(texture->GetFileName(), "textures/wood.png");
    EXPECT_EQ(texture->GetAlphaSource(), VQmtTexture::eAlphaBlack);
    // 0.25 has an exact float form, so the float argument still compares equal as a double; 0.1f
    // would not.
    EXPECT_DOUBLE_EQ(texture->GetDefaultAlpha(), 0.25);
    EXPECT_EQ(texture->GetMaterialUse(), VQmtTexture::eMaterialUseModel);
    EXPECT_EQ(texture->GetBlendMode(), VQmtTexture::eBlendModulate);
    // Default placement: the identity mapping.
    EXPECT_NEAR(texture->GetScaleU(), 1.0, 1e-12);
    EXPECT_NEAR(texture->GetScaleV(), 1.0, 1e-12);
    EXPECT_NEAR(texture->GetTranslationU(), 0.0, 1e-12);
    EXPECT_NEAR(texture->GetTranslationV(), 0.0, 1e-12);
    EXPECT_NEAR(texture->GetRotationW(), 0.0, 1e-12);
    // No surface was passed; the table of the next test expects the swap for the rows that have
    // one.
    EXPECT_FALSE(texture->GetSwapUV());
}

TEST_F(TextureExportTest, PlacementMapsOntoScalingTranslationAndRotation)
{
    // One row: the placement's values, then the surface to make, then the six values expected.
    // uType and uCount are not used when surface is false.
    struct Case
    {
        const char* what;
        double offsetU, offsetV, frameU, frameV, repeatU, repeatV, rotateFrame;
        bool surface;
        VQmtNurbsSurface::ENurbType uType;
        int uCount;
        double scaleU, scaleV, translateU, translateV, rotation;
        bool swap;
    };
    const VQmtNurbsSurface::ENurbType open = VQmtNurbsSurface::eOPEN;
    const VQmtNurbsSurface::ENurbType closed = VQmtNurbsSurface::eCLOSED;
    // Without a surface the expected translation is offset minus frame, so the quarter turn gives
    // 0.25 - 0.125 + 1 = 1.125 in U and 0.5 - 0.0625 = 0.4375 in V. Closed in U, offsetV becomes
    // 0.5 - 2/4 = 0 before its sign changes.
    const Case cases[] = {
        {"defaults on a surface", 0, 0, 0, 0, 1, 1, 0, true, open, 4, 1, 1, 0, 0, 0, true},
        // A quarter turn about the square's centre moves the origin by one.
        {"quarter turn", 0.25, 0.5, 0.125, 0.0625, 2, 3, kPi / 2, false, open, 4, 2, 3, 0.25 - 0.125 + 1, 0.5 - 0.0625,
         90, false},
        {"offsets and repeats", 0.25, 0.5, 0, 0, 2, 3, 0, false, open, 4, 2, 3, 0.25, 0.5, 0, false},
        // On a surface U and V swap and the offsets change sign.
        {"surface swaps", 0.25, 0.5, 0, 0, 2, 3, 0, true, open, 4, 3, 2, -0.25, -0.5, 0, true},
        // Closed in U with four points: offsetV is lowered by 2/4.
        {"closed in U", 0.25, 0.5, 0, 0, 1, 1, 0, true, closed, 4, 1, 1, -0.25, 0.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // MakeTexture uses the same two names each time, so the nodes of the row before must be
        // gone.
        HoxaTestHost::reset();
        MakeTexture("wood.png");
        HoxaTestHost::setValue("place.offsetU", c.offsetU);
        HoxaTestHost::setValue("place.offsetV", c.offsetV);
        HoxaTestHost::setValue("place.translateFrameU", c.frameU);
        HoxaTestHost::setValue("place.translateFrameV", c.frameV);
        HoxaTestHost::setValue("place.repeatU", c.repeatU);
        HoxaTestHost::setValue("place.repeatV", c.repeatV);
        HoxaTestHost::setValue("place.rotateFrame", c.rotateFrame);
        // V has five points where U has four, so a shift taken from the wrong direction would
        // show: 2/5 in place of 2/4.
        VQmtNurbsSurface* surface = c.surface ? NewSurface(c.uCount, c.uType, 5, open) : nullptr;
        VQmtTexture* texture = NewTexture();
        // A failed conversion ends the whole test, later rows included; the checks below let one
        // row report several wrong values.
        ASSERT_TRUE(
            ConvertTexture(texture, HoxaTestHost::node("wood"), surface, 0, 0, 1.0f, VQmtTexture::eBlendAdditive));
        EXPECT_NEAR(texture->GetScaleU(), c.scaleU, 1e-9);
        EXPECT_NEAR(texture->GetScaleV(), c.scaleV, 1e-9);
        EXPECT_NEAR(texture->GetTranslationU(), c.translateU, 1e-9);
        EXPECT_NEAR(texture->GetTranslationV(), c.translateV, 1e-9);
        EXPECT_NEAR(texture->GetRotationW(), c.rotation, 1e-9);
        EXPECT_EQ(texture->GetSwapUV(), c.swap);
    }
}

TEST_F(TextureExportTest, WithoutPlacementOnlyTheNodeSettingsAreTaken)
{
    MakeTexture("wood.png", false);
    VQmtTexture* texture = NewTexture();
    // A scale other than 1 is set first, since an identity mapping written by mistake could not be
    // told from an untouched default.
    texture->SetScale(4, 5);
    ASSERT_TRUE(ConvertTexture(texture, HoxaTestHost::node("wood"), nullptr, 0, 0, 1.0f, VQmtTexture::eBlendAdditive));
    EXPECT_STREQ(texture->GetName(), "wood");
    EXPECT_DOUBLE_EQ(texture->GetScaleU(), 4);
    EXPECT_DOUBLE_EQ(texture->GetScaleV(), 5);
    // A source index past the sources there are keeps the placement too.
    HoxaTestHost::createNode("place2dTexture", "place");
    // Were this placement read, the U scale would turn from 4 to 7.
    HoxaTestHost::setValue("place.repeatU", 7.0);
    HoxaTestHost::connect("place.outUV", "wood.uv");
    // wood.uv has a single source, at index 0, so index 3 finds none.
    ASSERT_TRUE(ConvertTexture(texture, HoxaTestHost::node("wood"), nullptr, 3, 0, 1.0f, VQmtTexture::eBlendAdditive));
    EXPECT_DOUBLE_EQ(texture->GetScaleU(), 4);
}

TEST_F(TextureExportTest, UnreadableNodesLeaveTheTextureUntouched)
{
    HoxaTestHost::createNode("transform", "notATexture");
    VQmtTexture* texture = NewTexture();
    EXPECT_FALSE(ConvertTexture(texture, HObject::kNullObj, nullptr, 0, 0, 1.0f, VQmtTexture::eBlendAdditive));
    EXPECT_FALSE(
        ConvertTexture(texture, HoxaTestHost::node("notATexture"), nullptr, 0, 0, 1.0f, VQmtTexture::eBlendAdditive));
    EXPECT_FALSE(
        ConvertTexture(nullptr, HoxaTestHost::node("notATexture"), nullptr, 0, 0, 1.0f, VQmtTexture::eBlendAdditive));
    // The refused calls must return before their first write, so the texture keeps the name it was
    // created with.
    EXPECT_STREQ(texture->GetName(), "fresh");
    EXPECT_STREQ(texture->GetFileName(), "");
}

} // namespace
