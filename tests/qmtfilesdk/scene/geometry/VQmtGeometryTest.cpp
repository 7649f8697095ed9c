/*
 * Checks what a geometry does with the shapes, deformers, pivot, weighted maps and document tied
 * to it. The tests cover which objects and names it accepts, how it reports a refusal, and what
 * copying, cloning, applying the pivot or joining a document does to the attached objects. Lookups
 * and additions that fail return null or -1, and many also set a last error, which the tests read
 * right after the call because a later failure would replace it. Each test works on a fresh mesh
 * through a VQmtGeometry pointer.
 */
#include "scene/geometry/VQmtGeometry.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mGeometry = VQmtMesh::Create(mManager.get(), "mesh");
        ASSERT_NE(mGeometry, nullptr);
    }

    // Point i is (i, 1, 2), so its x value tells which point it is. Each write goes to the index
    // just past the end and grows the shape by one. The shape itself has no name, since names are
    // given in AddShape.
    VQmtShape* NewShape(int points = 0)
    {
        VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
        for (int i = 0; i < points; ++i) {
            VQmtVector4 point(i, 1, 2, 1);
            shape->SetControlPointAt(point, i);
        }
        return shape;
    }

    GeometryManagerPtr mManager;
    VQmtGeometry* mGeometry = nullptr;
};

TEST_F(GeometryTest, ShapeNamesAreTrimmedAndChecked)
{
    VQmtShape* s = NewShape();
    VQmtShape* t = NewShape();
    // The name is stored without the spaces and tab around it, so later lookups and clash checks
    // work on "Smile".
    EXPECT_EQ(mGeometry->AddShape(s, "  Smile \t"), 0);
    EXPECT_STREQ(mGeometry->GetShapeName(0), "Smile");

    struct Case
    {
        VQmtShape* shape;
        const char* name;
        int error;
    };
    // Each row breaks one rule. Three spaces trim down to an empty name, and shape s is refused
    // under a new name because it is already attached.
    const Case refused[] = {
        {t, "Smile", VQmtGeometry::eERROR_SHAPE_NAME_CLASH},   {s, "Other", VQmtGeometry::eERROR_SHAPE_ALREADY_ADDED},
        {t, "   ", VQmtGeometry::eERROR_SHAPE_INVALID_NAME},   {t, "", VQmtGeometry::eERROR_SHAPE_INVALID_NAME},
        {t, nullptr, VQmtGeometry::eERROR_SHAPE_INVALID_NAME}, {nullptr, "Frown", VQmtGeometry::eERROR_NULL_PARAMETER},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(mGeometry->AddShape(c.shape, c.name), -1);
        EXPECT_EQ(mGeometry->GetLastErrorID(), c.error) << (c.name != nullptr ? c.name : "(null)");
    }
    EXPECT_EQ(mGeometry->GetShapeCount(), 1);
    // Shape t was refused several times above, so its success here also shows that a refusal
    // leaves nothing behind. It takes index 1, right after s.
    EXPECT_EQ(mGeometry->AddShape(t, "smile"), 1) << "names compare with letter case";
    EXPECT_EQ(mGeometry->GetShape(1), t);

    // Two shapes are attached, so 2 is the first index out of range.
    EXPECT_EQ(mGeometry->GetShape(2), nullptr);
    EXPECT_EQ(mGeometry->GetLastErrorID(), VQmtGeometry::eERROR_OUT_OF_RANGE);
    EXPECT_EQ(mGeometry->GetShapeName(-1), nullptr);
    EXPECT_EQ(mGeometry->GetShapeChannel("Nobody", false, "Take"), nullptr);
    EXPECT_EQ(mGeometry->GetLastErrorID(), VQmtGeometry::eERROR_SHAPE_NO_CURVE_FOUND);
    EXPECT_STREQ(mGeometry->GetLastErrorString(), "No shape curve found.");
    EXPECT_EQ(mGeometry->GetDefaultShape("Smile"), 0.0) << "no node, so no channel property";
    EXPECT_FALSE(mGeometry->FindProperty("Smile", true).IsValid());

    mGeometry->ClearShape();
    EXPECT_EQ(mGeometry->GetShapeCount(), 0);
}

TEST_F(GeometryTest, ShapeChannelNames)
{
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(-1), "");
    // The number is the index plus one, padded to at least two digits: 0 gives 01 and 99 gives
    // 100. A negative index gives an empty name.
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(0), "Shape 01 (Shape)");
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(99), "Shape 100 (Shape)");
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(VString("Smile")), "Smile (Shape)");
    // Trailing spaces are dropped before the suffix is looked for, so it is not added twice.
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(VString("Smile (Shape)  ")), "Smile (Shape)");
    // This name matches the end of the suffix but has 4 characters against its 8. It must count as
    // having no suffix, and comparing from the end must not run past the start of the name.
    EXPECT_STREQ(VQmtGeometry::CreateShapeChannelName(VString("ape)")), "ape) (Shape)");
}

TEST_F(GeometryTest, DeformersByIndexAndType)
{
    EXPECT_EQ(mGeometry->AddDeformer(nullptr), -1);
    VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
    VQmtDeformer* other = VQmtDeformer::Create(mManager.get(), "other");
    EXPECT_EQ(mGeometry->AddDeformer(skin), 0);
    // The index counts within the given type, so index 0 is out of range here although a skin is
    // attached.
    EXPECT_EQ(mGeometry->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE), nullptr);
    EXPECT_EQ(mGeometry->GetLastErrorID(), VQmtGeometry::eERROR_OUT_OF_RANGE);
    EXPECT_EQ(mGeometry->AddDeformer(other), 1);
    EXPECT_EQ(mGeometry->GetDeformerCount(), 2);
    // eUNIDENTIFIED acts as a wildcard: it counts both deformers, and an index given with it runs
    // over the whole list.
    EXPECT_EQ(mGeometry->GetDeformerCount(VQmtDeformer::eUNIDENTIFIED), 2);
    EXPECT_EQ(mGeometry->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    EXPECT_EQ(mGeometry->GetDeformer(0, VQmtDeformer::eSKIN), skin);
    EXPECT_EQ(mGeometry->GetDeformer(1, VQmtDeformer::eUNIDENTIFIED), other);
    EXPECT_EQ(mGeometry->GetDeformer(-1, VQmtDeformer::eSKIN), nullptr);

    // The last error may still be eERROR_OUT_OF_RANGE from the lookups above. Without clearing it,
    // the check after RemoveDeformer could pass on the old value.
    mGeometry->GetError().ClearLastError();
    EXPECT_EQ(mGeometry->RemoveDeformer(5), nullptr);
    EXPECT_EQ(mGeometry->GetLastErrorID(), VQmtGeometry::eERROR_OUT_OF_RANGE);
    // Removing detaches the deformer and hands it back alive, so the test destroys it itself at
    // the end. The other one moves down from index 1 to 0.
    EXPECT_EQ(mGeometry->RemoveDeformer(0), skin);
    EXPECT_EQ(mGeometry->GetDeformerCount(), 1);
    EXPECT_EQ(mGeometry->GetDeformer(0), other);
    skin->Destroy();
}

TEST_F(GeometryTest, CopiesReplaceDeformersShapesAndPivot)
{
    VQmtGeometry* source = VQmtMesh::Create(mManager.get(), "source");
    source->AddDeformer(VQmtSkin::Create(mManager.get(), "skin"));
    VQmtShape* shape = NewShape(3);
    source->AddShape(shape, "Blink");
    VQmtXMatrix pivot(VQmtVector4(1, 2, 3), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    source->SetPivot(pivot);
    VQmtVector4 point(4, 5, 6);
    source->SetControlPointAt(point, 0);

    // Gives the target a deformer of its own, to show that assignment replaces the list. If it
    // appended, the count would be 2.
    VQmtDeformer* stale = VQmtDeformer::Create(mManager.get(), "stale");
    mGeometry->AddDeformer(stale);
    *mGeometry = *source;

    ASSERT_EQ(mGeometry->GetDeformerCount(), 1);
    // The copy must own a different object of the same type, so that changing one geometry does
    // not touch the other. The shape below follows the same rule and brings its name and three
    // points along.
    EXPECT_NE(mGeometry->GetDeformer(0), source->GetDeformer(0));
    EXPECT_EQ(mGeometry->GetDeformer(0)->GetDeformerType(), VQmtDeformer::eSKIN);
    ASSERT_EQ(mGeometry->GetShapeCount(), 1);
    EXPECT_NE(mGeometry->GetShape(0), shape);
    EXPECT_STREQ(mGeometry->GetShapeName(0), "Blink");
    EXPECT_EQ(mGeometry->GetShape(0)->GetControlPointsCount(), 3);
    VQmtXMatrix copied;
    EXPECT_TRUE(mGeometry->GetPivot(copied) == pivot);
    EXPECT_EQ(mGeometry->GetControlPointsCount(), 1);

    // The clone is made through the base pointer and must still be a VQmtMesh.
    VQmtGeometry* clone = static_cast<VQmtGeometry*>(source->Clone(nullptr, VQmtObject::eFullClone));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Is(VQmtMesh::ClassId));
    EXPECT_EQ(clone->GetShapeCount(), 1);
    // A clone type of 0 is not supported and gives null.
    EXPECT_EQ(source->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)), nullptr);

    *source = *source;
    EXPECT_EQ(source->GetShape(0), shape) << "assigning a geometry to itself keeps its shapes";
}

TEST_F(GeometryTest, PivotCopiesAllocateOnlyWhenNeeded)
{
    VQmtGeometry* plain = VQmtMesh::Create(mManager.get(), "plain");
    mGeometry->CopyPivot(plain);
    // Starts with a translation of 5 so that the check proves GetPivot writes the identity into
    // it. A call that left its argument alone would fail.
    VQmtXMatrix pivot(VQmtVector4(5, 5, 5), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    EXPECT_TRUE(mGeometry->GetPivot(pivot) == VQmtXMatrix());

    VQmtXMatrix moved(VQmtVector4(5, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    mGeometry->SetPivot(moved);
    // The target now has a pivot and the source has none, so copying must reset the target and not
    // skip the work.
    mGeometry->CopyPivot(plain);
    EXPECT_TRUE(mGeometry->GetPivot(pivot) == VQmtXMatrix()) << "a pivot copied from none becomes identity";
}

TEST_F(GeometryTest, ApplyPivotMovesPointsAndOnlyThePointsAShapeHas)
{
    for (int i = 0; i < 3; ++i) {
        // The w of 0.5 differs from the usual 1, so the test can tell whether applying the pivot
        // overwrites it.
        VQmtVector4 point(i, 2 * i, 3 * i, 0.5);
        mGeometry->SetControlPointAt(point, i);
    }
    // The geometry has three points, so one shape has fewer and the other has more. Both loop
    // limits matter: the small shape must not be read or grown past 2, and the large one must not
    // be moved past index 2.
    VQmtShape* small = NewShape(2);
    VQmtShape* large = NewShape(5);
    mGeometry->AddShape(small, "small");
    mGeometry->AddShape(large, "large");

    mGeometry->ApplyPivot();
    EXPECT_EQ(mGeometry->GetControlPoints()[2][0], 2.0) << "no pivot, no change";

    VQmtXMatrix pivot(VQmtVector4(10, 20, 30), VQmtVector4(0, 0, 90), VQmtVector4(2, 2, 2));
    mGeometry->SetPivot(pivot);
    mGeometry->ApplyPivot();
    const VQmtVector4 moved = mGeometry->GetControlPoints()[1];
    // The expected point is built without the stored w, so a match also shows that 0.5 does not
    // weigh on the translation.
    const VQmtVector4 expected = pivot.MultT(VQmtVector4(1, 2, 3));
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(moved[c], expected[c], 1e-9);
    }
    EXPECT_EQ(moved[3], 0.5) << "w is kept";
    ASSERT_EQ(small->GetControlPointsCount(), 2);
    // Point 1 of a shape from NewShape is (1, 1, 2), and it is moved by the geometry's pivot.
    EXPECT_NEAR(small->GetControlPoints()[1][0], pivot.MultT(VQmtVector4(1, 1, 2))[0], 1e-9);
    EXPECT_EQ(large->GetControlPoints()[3][0], 3.0) << "shape points beyond the geometry's stay";
    VQmtXMatrix kept;
    // Applying the pivot does not reset it, so the geometry still reports the same matrix.
    EXPECT_TRUE(mGeometry->GetPivot(kept) == pivot);
}

TEST_F(GeometryTest, WeightedMapsAndTypes)
{
    EXPECT_EQ(mGeometry->GetSourceGeometryWeightedMap(), nullptr);
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(mManager.get(), "map");
    // The direction of the connection decides the role. A map connected as a source of the
    // geometry is its source map, while connecting the geometry as a source of the map makes that
    // map a destination.
    mGeometry->GetRootProperty().ConnectSrcObject(map);
    EXPECT_EQ(mGeometry->GetSourceGeometryWeightedMap(), map);
    map->GetRootProperty().ConnectSrcObject(mGeometry);
    EXPECT_EQ(mGeometry->GetDestinationGeometryWeightedMapCount(), 1);
    EXPECT_EQ(mGeometry->GetDestinationGeometryWeightedMap(0), map);
    EXPECT_EQ(mGeometry->GetDestinationGeometryWeightedMap(1), nullptr);

    // Both calls go through a VQmtGeometry pointer, so the differing results show that the mesh
    // answers with its own type.
    EXPECT_EQ(mGeometry->GetAttributeType(), 4);
    VQmtGeometry* plain = VQmtGeometry::Create(mManager.get(), "plain");
    EXPECT_EQ(plain->GetAttributeType(), 0);
}

TEST_F(GeometryTest, JoiningADocumentTakesTheShapesAlong)
{
    VQmtShape* shape = NewShape();
    // The shape is added before the geometry has a document, so it can only get the scene from the
    // SetDocument call below.
    mGeometry->AddShape(shape, "Smile");
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    VQmtScene* other = VQmtScene::Create(mManager.get(), "other");
    mGeometry->SetDocument(scene);
    EXPECT_EQ(mGeometry->GetDocument(), scene);
    EXPECT_EQ(shape->GetDocument(), scene);
    mGeometry->SetDocument(other);
    EXPECT_EQ(mGeometry->GetDocument(), scene) << "a geometry does not move between documents";
    // Null is still accepted after the other scene was refused, so a geometry can leave its
    // document.
    mGeometry->SetDocument(nullptr);
    EXPECT_EQ(mGeometry->GetDocument(), nullptr);
}

} // namespace
