// The scene builder on format models made by hand, and the parser on bytes
// alone.

#include "ColladaFixture.h"

#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaSceneBuilder.h"

namespace {
// A model of one quad geometry instanced by the node "quad" with the
// material symbol "m" bound to the material "paint" of a phong effect.
void QuadModel(VColladaModel& model)
{
    // The names must agree along the whole chain: the node instances "g", its primitive carries
    // the symbol "m", the binding leads from "m" to "paint", and "paint" refers to the effect
    // "fx". A name changed in one place breaks the chain.
    VColladaGeometry geometry;
    geometry.mId = "g";
    // The points are given with w = 0 on purpose, so the w = 1 that the builder test reads back
    // can only have come from the builder.
    geometry.mPositions = {VQmtVector4(0, 0, 0, 0), VQmtVector4(1, 0, 0, 0), VQmtVector4(1, 1, 0, 0),
                           VQmtVector4(0, 1, 0, 0)};
    VColladaPrimitive primitive;
    primitive.mMaterial = "m";
    // The sizes split the index list into polygons: one polygon of 4 corners takes all 4 indices.
    primitive.mPolygonSizes = {4};
    primitive.mIndices = {0, 1, 2, 3};
    geometry.mPrimitives.push_back(primitive);
    model.mGeometries.push_back(geometry);
    // The push comes first, so the size passed here is 1 and already counts the new geometry. The
    // effect, material and visual scene below keep the same order.
    model.IndexLast(model.mGeometryIndex, "g", model.mGeometries.size());
    VColladaEffect effect;
    effect.mId = "fx";
    effect.mShading = "phong";
    VColladaEffectParameter diffuse;
    diffuse.mName = "diffuse";
    diffuse.mHasColor = true;
    diffuse.mColor[0] = 0.25;
    effect.mParameters.push_back(diffuse);
    model.mEffects.push_back(effect);
    model.IndexLast(model.mEffectIndex, "fx", model.mEffects.size());
    model.mMaterials.push_back(VColladaMaterial{"paint", "fx", "paint"});
    model.IndexLast(model.mMaterialIndex, "paint", model.mMaterials.size());
    auto visual = std::make_unique<VColladaVisualScene>();
    visual->mId = "vs";
    auto node = std::make_unique<VColladaNode>();
    node->mId = "quad";
    VColladaInstance instance;
    instance.mTag = "instance_geometry";
    instance.mFragment = "g";
    instance.mBindings.push_back(VColladaMaterialBinding{"m", "paint", {}});
    node->mInstances.push_back(instance);
    // The model owns the visual scene and that owns the node, so both are filled completely before
    // they are moved; afterwards the local pointers are null.
    visual->mNodes.push_back(std::move(node));
    model.mVisualScenes.push_back(std::move(visual));
    model.IndexLast(model.mVisualSceneIndex, "vs", model.mVisualScenes.size());
    model.mSceneInstances.push_back("vs");
}
} // namespace

TEST_F(ColladaFixture, BuilderMakesTheInstancedNodesOfAModel)
{
    VColladaModel model;
    QuadModel(model);
    VColladaSceneBuilder builder(*scene, model, folder);
    ASSERT_TRUE(builder.Build());
    EXPECT_TRUE(builder.GetMessages().empty());
    VQmtNode* quad = Find("quad");
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(quad->GetMesh(), nullptr);
    EXPECT_EQ(quad->GetMesh()->GetPolygonCount(), 1);
    EXPECT_EQ(quad->GetMesh()->GetPolygonSize(0), 4);
    ASSERT_EQ(quad->GetMaterialCount(), 1);
    // The cast gives null for a material of another class, so the check that follows proves that
    // the phong effect became a phong surface.
    VQmtSurfacePhong* paint = dynamic_cast<VQmtSurfacePhong*>(quad->GetMaterial(0));
    ASSERT_NE(paint, nullptr);
    EXPECT_STREQ(paint->GetName(), "paint");
    // 0.25 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(paint->DiffuseColor.Get()[0], 0.25);
    // Control points keep w = 1.
    EXPECT_EQ(quad->GetMesh()->GetControlPoints()[2][3], 1.0);
}

TEST_F(ColladaFixture, ParserChecksEveryIndexBeforeTheModelHoldsIt)
{
    // The extra text starts by closing the start tag it is put into and leaves off its own last
    // bracket, which the surrounding text supplies. This well-formed document goes first to show
    // that the same route accepts valid indices.
    const std::string good = Document("<library_geometries>" + Triangle("g", "polylist", "0 1 2", "><vcount>3</vcount") +
                                          "</library_geometries>",
                                      "<node id=\"n\"><instance_geometry url=\"#g\"/></node>");
    VColladaModel model;
    VColladaParser parser(model);
    ASSERT_TRUE(parser.Parse(good.data(), good.size()));
    ASSERT_EQ(model.mGeometries.size(), 1u);
    EXPECT_EQ(model.mGeometries[0].mPrimitives[0].mPolygonSizes, std::vector<int>{3});
    EXPECT_EQ(model.mSceneInstances, std::vector<std::string>{"vs"});

    // The triangle has 3 positions, so valid indices run from 0 to 2 and 3 is the first one out of
    // range.
    const struct
    {
        const char* mPrimitive;
        const char* mP;
        const char* mExtra;
        const char* mError;
    } bad[] = {
        {"triangles", "0 1 3", "", "vertex index 3 past the 3 positions"},
        {"polylist", "0 1 2", "><vcount>-3</vcount", "negative corner count"},
    };
    // A document of the one geometry "g".
    auto geometry = [](const char* primitive, const char* p, const char* extra) {
        return Document("<library_geometries>" + Triangle("g", primitive, p, extra) + "</library_geometries>", "");
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.mError);
        const std::string text = geometry(c.mPrimitive, c.mP, c.mExtra);
        // A fresh model and parser for each case keep messages and geometries of an earlier case
        // out of the checks.
        VColladaModel rejected;
        VColladaParser refusing(rejected);
        EXPECT_FALSE(refusing.Parse(text.data(), text.size()));
        // This must be an assertion that stops the test, since back() on an empty list is
        // undefined.
        ASSERT_FALSE(refusing.GetMessages().empty());
        EXPECT_TRUE(refusing.GetMessages().back().mError);
        EXPECT_NE(refusing.GetMessages().back().mText.find(c.mError), std::string::npos)
            << refusing.GetMessages().back().mText;
        // A refused geometry is not left behind half read: the model stays without it.
        EXPECT_TRUE(rejected.mGeometries.empty());
    }
    // Indices that end in a cut face leave that face out of the model, with
    // a warning: the model holds whole faces only.
    const struct
    {
        const char* mPrimitive;
        const char* mP;
        // Two indices are one short of a triangle, and a count of 4 asks for one corner more than
        // the three indices given.
        const char* mExtra;
    } cuts[] = {{"triangles", "0 1", ""}, {"polylist", "0 1 2", "><vcount>4</vcount"}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.mPrimitive);
        const std::string text = geometry(cut.mPrimitive, cut.mP, cut.mExtra);
        VColladaModel read;
        VColladaParser reading(read);
        // A cut face is no failure: parsing succeeds, unlike in the cases above, and the one
        // message is not marked as an error.
        ASSERT_TRUE(reading.Parse(text.data(), text.size()));
        ASSERT_EQ(read.mGeometries.size(), 1u);
        // The primitive itself stays, but empty. Sizes and indices must be dropped together, or
        // the leftover indices would belong to no polygon.
        EXPECT_TRUE(read.mGeometries[0].mPrimitives[0].mPolygonSizes.empty());
        EXPECT_TRUE(read.mGeometries[0].mPrimitives[0].mIndices.empty());
        ASSERT_EQ(reading.GetMessages().size(), 1u);
        EXPECT_FALSE(reading.GetMessages()[0].mError);
    }
}
