/*
 * Checks how RemapIndexArrayTo spreads a by-polygon index array over the polygons' corners,
 * changing the array and the element's mapping mode in place. The test builds a mesh of a triangle
 * and a quad, then makes refused, ignored and accepted calls in turn on one smoothing element, so
 * the order of the steps matters. The results are 1 for done, 0 for nothing to work on and -1 for
 * a refused mode.
 */
#include "LayerTestSupport.h"

#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsCurve.h"

#include <vector>

namespace {

typedef VQmtLayerElement E;

std::vector<int> Items(const VQmtLayerElementArrayTemplate<int>& array)
{
    std::vector<int> items;
    for (int i = 0; i < array.GetCount(); ++i)
        items.push_back(array.GetAt(i));
    return items;
}

} // namespace

TEST(RemapIndexArrayTo, RepeatsEachPolygonsValueOverItsCorners)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    VQmtMesh* mesh = VQmtMesh::Create(manager.get(), "mesh");
    ASSERT_NE(nullptr, mesh);
    for (int size : {3, 4}) {
        mesh->BeginPolygon();
        for (int i = 0; i < size; ++i)
            mesh->AddPolygon(i);
        mesh->EndPolygon();
    }
    ASSERT_EQ(2, mesh->GetPolygonCount());

    VQmtLayerElementSmoothing* element = VQmtLayerElementSmoothing::Create(mesh, "");
    element->SetReferenceMode(E::eIndexToDirect);
    element->SetMappingMode(E::eByPolygon);
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    indices.Add(5);
    indices.Add(7);
    indices.Add(9); // beyond the polygons: dropped

    // The calls that return 0 or -1 come first, so that the count of 3 below shows they left the
    // array alone.
    EXPECT_EQ(-1, RemapIndexArrayTo(element, E::eByEdge, &indices));
    EXPECT_EQ(0, RemapIndexArrayTo(element, E::eByPolygonVertex, nullptr));
    EXPECT_EQ(0, RemapIndexArrayTo(nullptr, E::eByPolygonVertex, &indices));
    EXPECT_EQ(3, indices.GetCount());

    EXPECT_EQ(1, RemapIndexArrayTo(element, E::eByPolygonVertex, &indices));
    // The triangle repeats 5 three times and the quad repeats 7 four times, seven corners in all.
    EXPECT_EQ(std::vector<int>({5, 5, 5, 7, 7, 7, 7}), Items(indices));
    EXPECT_EQ(E::eByPolygonVertex, element->GetMappingMode());
    // The element is mapped by polygon vertex by now, which counts as done, not as refused.
    EXPECT_EQ(1, RemapIndexArrayTo(element, E::eByPolygonVertex, &indices));

    element->SetMappingMode(E::eByVertice);
    EXPECT_EQ(-1, RemapIndexArrayTo(element, E::eByPolygonVertex, &indices));
    element->SetMappingMode(E::eByPolygon);
    element->SetReferenceMode(E::eDirect);
    EXPECT_EQ(-1, RemapIndexArrayTo(element, E::eByPolygonVertex, &indices));

    // A curve has no polygons to spread values over, and an element without an owner has none
    // either, so both give 0.
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(manager.get(), "curve");
    VQmtLayerElementSmoothing* other = VQmtLayerElementSmoothing::Create(curve, "");
    other->SetReferenceMode(E::eIndex);
    other->SetMappingMode(E::eByPolygon);
    EXPECT_EQ(0, RemapIndexArrayTo(other, E::eByPolygonVertex, &other->GetIndexArray()));
    VQmtLayerElementSmoothing* loose = VQmtLayerElementSmoothing::Create(nullptr, "");
    loose->SetReferenceMode(E::eIndex);
    loose->SetMappingMode(E::eByPolygon);
    EXPECT_EQ(0, RemapIndexArrayTo(loose, E::eByPolygonVertex, &loose->GetIndexArray()));
    loose->Destroy();
}
