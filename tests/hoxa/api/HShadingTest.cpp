/*
 * Checks the shader and light function sets and the world matrix attribute of transforms. Values
 * live in the plugs of a node, so what one function set writes must be read by another attached to
 * the same node or path. Attaching a set to a node of the wrong kind must fail through the status.
 * HStatus converts to true on success, which is why it can stand directly in the assertions.
 */
#include "api/HDagPath.h"
#include "api/HFnAmbientLight.h"
#include "api/HFnAreaLight.h"
#include "api/HFnBlinnShader.h"
#include "api/HFnDirectionalLight.h"
#include "api/HFnLambertShader.h"
#include "api/HFnPhongShader.h"
#include "api/HFnPointLight.h"
#include "api/HFnSpotLight.h"
#include "api/HFnTransform.h"
#include "api/HMatrix.h"
#include "api/HPlug.h"
#include "api/HPxTransform.h"
#include "api/HFnMatrixData.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

namespace {

class HShadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
    }
    void TearDown() override { HoxaTestHost::reset(); }
};

TEST_F(HShadingTest, ShadersKeepTheirValuesInPlugs)
{
    HFnPhongShader phong;
    HStatus s;
    HObject node = phong.create(true, &s);
    ASSERT_TRUE(s);
    // One phong node answers to all three types, and this is what lets the lambert and reflect
    // function sets attach to it below.
    EXPECT_TRUE(node.hasFn(HFn::kPhong));
    EXPECT_TRUE(node.hasFn(HFn::kReflect));
    EXPECT_TRUE(node.hasFn(HFn::kLambert));
    EXPECT_EQ(HColor(0.5f, 0.5f, 0.5f), phong.color()); // host defaults
    EXPECT_FLOAT_EQ(0.8f, phong.diffuseCoeff());
    EXPECT_FLOAT_EQ(20.0f, phong.cosPower());

    ASSERT_TRUE(phong.setColor(HColor(1, 0.25f, 0)));
    ASSERT_TRUE(phong.setTransparency(HColor(0.5f, 0.5f, 0.5f)));
    ASSERT_TRUE(phong.setSpecularColor(HColor(0, 0, 1)));
    ASSERT_TRUE(phong.setReflectivity(0.3f));
    ASSERT_TRUE(phong.setCosPower(7.5f));
    // Another function set on the same node sees the values.
    HFnLambertShader lambert(node, &s);
    ASSERT_TRUE(s);
    EXPECT_EQ(HColor(1, 0.25f, 0), lambert.color());
    EXPECT_EQ(HColor(0.5f, 0.5f, 0.5f), lambert.transparency());
    HFnReflectShader reflect(node);
    EXPECT_EQ(HColor(0, 0, 1), reflect.specularColor());
    EXPECT_FLOAT_EQ(0.3f, reflect.reflectivity());
    EXPECT_FLOAT_EQ(7.5f, HFnPhongShader(node).cosPower());

    // Function sets refuse shaders of other kinds.
    HFnLambertShader plain;
    HObject lambertNode = plain.create();
    // The relation runs one way: a phong node is accepted as a lambert, but a lambert node is not
    // a phong.
    HFnPhongShader wrong(lambertNode, &s);
    EXPECT_EQ(HStatus::kInvalidParameter, s.statusCode());
    HFnBlinnShader blinn;
    blinn.create();
    ASSERT_TRUE(blinn.setEccentricity(0.1f));
    EXPECT_FLOAT_EQ(0.1f, blinn.eccentricity());
}

TEST_F(HShadingTest, LightsOfEveryKind)
{
    HStatus s;
    HFnSpotLight spot;
    HObject spotTransform = spot.create(true, &s);
    ASSERT_TRUE(s);
    // create returns the transform, while object gives the light shape, so each type check has to
    // ask the right one.
    EXPECT_TRUE(spotTransform.hasFn(HFn::kTransform));
    EXPECT_TRUE(spot.object().hasFn(HFn::kSpotLight));
    EXPECT_TRUE(spot.object().hasFn(HFn::kNonAmbientLight));
    EXPECT_NEAR(0.6981317, spot.coneAngle(), 1e-6); // 40 degrees
    ASSERT_TRUE(spot.setConeAngle(0.5f));
    ASSERT_TRUE(spot.setIntensity(2.0f));
    ASSERT_TRUE(spot.setColor(HColor(1, 0.5f, 0.25f)));
    ASSERT_TRUE(spot.setDecayRate(2));
    // 4 is outside the accepted rates. The refused call must leave the 2 set just before, which is
    // read back below through the path.
    EXPECT_FALSE(spot.setDecayRate(4));
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(spot.object(), path));
    // The general light set reads by path what the spot light set wrote on the shape.
    HFnLight light(path);
    EXPECT_FLOAT_EQ(2.0f, light.intensity());
    EXPECT_EQ(HColor(1, 0.5f, 0.25f), light.color());
    EXPECT_EQ(2, HFnNonAmbientLight(path).decayRate());
    EXPECT_FLOAT_EQ(0.5f, HFnSpotLight(path).coneAngle());

    HFnPointLight point;
    point.create(true, &s);
    ASSERT_TRUE(s);
    HFnDirectionalLight directional;
    HObject parent = HFnTransform().create();
    // With a parent given, the call returns the light shape itself and not a transform.
    HObject shape = directional.create(parent, true, &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(shape.hasFn(HFn::kDirectionalLight));
    HFnAmbientLight ambient;
    ambient.create(true, &s);
    ASSERT_TRUE(s);
    EXPECT_FALSE(ambient.object().hasFn(HFn::kNonAmbientLight));
    EXPECT_FLOAT_EQ(0.45f, ambient.ambientShade());
    HFnAreaLight area;
    area.create(true, &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(area.object().hasFn(HFn::kNonExtendedLight));
    // An area light is no spot light, so attaching fails.
    HFnSpotLight notSpot(area.object(), &s);
    EXPECT_FALSE(s);
}

TEST_F(HShadingTest, WorldMatrixAttributeOfTransforms)
{
    HFnTransform parent;
    HObject top = parent.create();
    ASSERT_TRUE(parent.setTranslation(HVector(1, 2, 3), HSpace::kTransform));
    HFnTransform child;
    HObject below = child.create(top);
    ASSERT_TRUE(child.setTranslation(HVector(0, 0, 5), HSpace::kTransform));

    // worldMatrix is an array attribute, so the matrix is read from element 0, and it arrives as a
    // data object. Row 3 is the translation: the parent's (1, 2, 3) plus the child's (0, 0, 5)
    // gives (1, 2, 8).
    HPlug plug = HPlug(below, HPxTransform::worldMatrix).elementByLogicalIndex(0);
    ASSERT_FALSE(plug.isNull());
    HObject data;
    ASSERT_TRUE(plug.getValue(data));
    HStatus s;
    HMatrix world = HFnMatrixData(data).matrix(&s);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(1.0, world.matrix[3][0]);
    EXPECT_DOUBLE_EQ(2.0, world.matrix[3][1]);
    EXPECT_DOUBLE_EQ(8.0, world.matrix[3][2]);
}

} // namespace
