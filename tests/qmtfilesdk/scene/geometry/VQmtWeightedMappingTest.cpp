/*
 * Checks a table of weighted relations between source and destination elements, and the geometry
 * map that owns such a table. A relation is stored under its source element and again under its
 * destination element, so the tests change one side and read the other. The map test follows the
 * table's ownership through setting, cloning, assignment and destruction.
 */
#include "base/surface/VQmtWeightedMapping.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

typedef VQmtWeightedMapping M;

TEST(WeightedMappingTest, NormalizingOneSetUpdatesBothSides)
{
    struct Case
    {
        double first;
        double second;
        bool absolute;
        double expectedFirst;
        double expectedSecond;
    };
    // Each weight is divided by the sum for its element: -1 and 3 sum to 2 and become -0.5 and
    // 1.5. With the absolute option the magnitudes are used, so the sum is 4 and the results are
    // 0.25 and 0.75. Weights -1 and 1 sum to zero, and both become 0.
    const Case cases[] = {
        {1, 3, false, 0.25, 0.75}, {-1, 3, false, -0.5, 1.5}, {-1, 3, true, 0.25, 0.75},
        {-1, 1, false, 0.0, 0.0},  {-1, 1, true, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        // Destination element 0 related to source elements 0 and 2.
        M mapping(3, 1);
        mapping.Add(0, 0, c.first);
        mapping.Add(2, 0, c.second);
        mapping.Normalize(M::eDESTINATION, c.absolute);
        // Exact comparison works because the expected values, such as 0.25 and 1.5, have exact
        // binary forms.
        EXPECT_EQ(mapping.GetRelation(M::eDESTINATION, 0, 0).mWeight, c.expectedFirst) << c.first << "/" << c.second;
        EXPECT_EQ(mapping.GetRelation(M::eDESTINATION, 0, 1).mWeight, c.expectedSecond);
        // Source elements 0 and 2 have one relation each, so their relation index is 0 on this
        // side.
        EXPECT_EQ(mapping.GetRelation(M::eSOURCE, 0, 0).mWeight, c.expectedFirst);
        EXPECT_EQ(mapping.GetRelation(M::eSOURCE, 2, 0).mWeight, c.expectedSecond);
        if (c.expectedFirst == 0.0) {
            // An equality check cannot tell -0.0 from +0.0, and multiplying the weight -1 by zero
            // would give -0.0.
            EXPECT_FALSE(std::signbit(mapping.GetRelation(M::eSOURCE, 0, 0).mWeight)) << "a zero sum gives +0.0";
        }
    }
}

TEST(WeightedMappingTest, RelationsAreStoredTwiceAndIndicesChecked)
{
    M mapping(2, 2);
    mapping.Add(0, 1, 1.0);
    mapping.Add(0, 1, 3.0);
    mapping.Add(1, 1, -2.0);
    // With two elements on each side the valid indices are 0 and 1, so this pair and the next are
    // dropped without a trace.
    mapping.Add(2, 0, 1.0);
    mapping.Add(0, -1, 1.0);
    EXPECT_EQ(mapping.GetRelationCount(M::eSOURCE, 0), 2) << "a pair added twice is two relations";
    EXPECT_EQ(mapping.GetRelationCount(M::eDESTINATION, 1), 3);
    EXPECT_EQ(mapping.GetRelationCount(M::eDESTINATION, 0), 0) << "relations outside the sets are not added";
    // Destination 1 lists source 0 twice before source 1, which puts source 1 at position 2.
    EXPECT_EQ(mapping.GetRelationIndex(M::eDESTINATION, 1, 1), 2);
    EXPECT_EQ(mapping.GetRelationIndex(M::eDESTINATION, 1, 5), -1);
    EXPECT_EQ(mapping.GetRelationIndex(M::eDESTINATION, 0, 0), -1);
    // The weights 1, 3 and -2 sum to 2, and their magnitudes sum to 6.
    EXPECT_EQ(mapping.GetRelationSum(M::eDESTINATION, 1, false), 2.0);
    EXPECT_EQ(mapping.GetRelationSum(M::eDESTINATION, 1, true), 6.0);
    EXPECT_EQ(mapping.GetRelationSum(M::eDESTINATION, 0, false), 0.0);
    EXPECT_EQ(mapping.GetRelationCount(M::eSOURCE, 7), 0);
    // A request outside the table gives a relation with index -1, so the caller can test for it.
    EXPECT_EQ(mapping.GetRelation(M::eSOURCE, 0, 9).mIndex, -1);
    EXPECT_EQ(mapping.GetRelation(M::eSOURCE, -1, 0).mIndex, -1);

    // Normalising the source side writes both weights of source 0 into the
    // first counterpart; the second counterpart keeps its old weight.
    mapping.Normalize(M::eSOURCE, false);
    // The weights 1 and 3 of source 0 sum to 4. Both 0.25 and 0.75 go to the same place, and the
    // later one stays.
    EXPECT_EQ(mapping.GetRelation(M::eDESTINATION, 1, 0).mWeight, 0.75);
    EXPECT_EQ(mapping.GetRelation(M::eDESTINATION, 1, 1).mWeight, 3.0);

    mapping.Reset(3, 2);
    EXPECT_EQ(mapping.GetElementCount(M::eSOURCE), 3);
    EXPECT_EQ(mapping.GetElementCount(M::eDESTINATION), 2);
    EXPECT_EQ(mapping.GetRelationCount(M::eDESTINATION, 1), 0);
}

TEST(GeometryWeightedMapTest, TheMapOwnsItsMappingAndCopiesIt)
{
    GeometryManagerPtr manager(VQmtSdkManager::Create());
    VQmtMesh* source = VQmtMesh::Create(manager.get(), "source");
    VQmtMesh* destination = VQmtMesh::Create(manager.get(), "destination");
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(manager.get(), "");
    EXPECT_EQ(map->GetValues(), nullptr);
    M* mapping = new M(2, 3);
    mapping->Add(1, 2, 0.5);
    mapping->Add(0, 2, 0.25);
    // SetValues() returns the mapping it replaces, which is null the first time. From here the map
    // owns the new one.
    EXPECT_EQ(map->SetValues(mapping), nullptr);
    // The direction of the connections decides the roles: the source geometry feeds the map, and
    // the map feeds the destination.
    map->GetRootProperty().ConnectSrcObject(source);
    destination->GetRootProperty().ConnectSrcObject(map);
    EXPECT_EQ(map->GetSourceGeometry(), source);
    EXPECT_EQ(map->GetDestinationGeometry(), destination);
    EXPECT_EQ(destination->GetSourceGeometryWeightedMap(), map);

    // Both kinds duplicate the mapping, the reference clone included.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtGeometryWeightedMap* clone = map->TypedClone(nullptr, type);
        ASSERT_NE(clone, nullptr);
        const M* copy = clone->GetValues();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, mapping);
        EXPECT_EQ(copy->GetElementCount(M::eDESTINATION), 3);
        ASSERT_EQ(copy->GetRelationCount(M::eDESTINATION, 2), 2);
        EXPECT_EQ(copy->GetRelation(M::eDESTINATION, 2, 0).mIndex, 1) << "relations keep their order";
        EXPECT_EQ(copy->GetRelation(M::eDESTINATION, 2, 1).mWeight, 0.25);
        // The clone takes its own copy with it, and the map's mapping must still be intact for the
        // next round.
        clone->Destroy();
    }
    EXPECT_EQ(map->Clone(nullptr, static_cast<VQmtObject::ECloneType>(0)), nullptr);
    VQmtGeometryWeightedMap* empty = VQmtGeometryWeightedMap::Create(manager.get(), "empty");
    *map = *empty;
    EXPECT_EQ(map->GetValues(), nullptr) << "assigning a map without a mapping";

    // A mapping taken back survives the map.
    M* kept = new M(1, 1);
    map->SetValues(kept);
    // Setting null hands the mapping back, and the caller is then responsible for deleting it.
    EXPECT_EQ(map->SetValues(nullptr), kept);
    // This mapping is not taken back, so it is left to the map when the map is destroyed.
    map->SetValues(new M(1, 1));
    map->Destroy();
    EXPECT_EQ(kept->GetElementCount(M::eSOURCE), 1);
    delete kept;
}

} // namespace
