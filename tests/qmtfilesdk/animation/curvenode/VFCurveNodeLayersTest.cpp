/*
 * Tests the chain of layers hanging from a base node: each layer is a node with its own id that
 * mirrors the base's children, and the chain stays in ascending id order. The tests create, find,
 * remove, copy and steal layers, and check what the layer type decides, namely the W channel and
 * the neutral values. The last one covers time warps, which are shared by reference count and
 * looked up by number through a set registered globally.
 */
#include "CurveNodeTestHelpers.h"

#include "base/containers/VSet.h"

#include <gtest/gtest.h>

#include <vector>

using namespace cntest;

namespace {
// Called without an id, LayerGet gives the next node in the chain, so the walk starts at the given
// node and ends at null. For a base with layers 2 and 5 the result is {0, 2, 5}.
std::vector<int> ChainIds(VFCurveNode* node)
{
    std::vector<int> ids;
    for (; node != nullptr; node = node->LayerGet())
        ids.push_back(node->GetLayerID());
    return ids;
}

VFCurveNode* Rotation()
{
    return Vector("R", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0, 0, 0);
}
} // namespace

TEST(VFCurveNodeLayers, QuaternionTypeAddsAndRemovesW)
{
    NodePtr node(Rotation());
    node->SetLayerType(VFCL_QUAT);
    ASSERT_EQ(node->GetCount(), 4);
    EXPECT_STREQ(node->Get(3)->GetName(), "W");
    EXPECT_NE(node->Get(3)->FCurveGet(), nullptr);
    EXPECT_EQ(node->Get(3)->GetDataType(), VDataTypeNumber::DataType);
    node->SetLayerType(VFCL_EULER_XYZ);
    EXPECT_EQ(node->GetCount(), 3);

    node->SetLayerType(VFCL_QUAT);
    // W is removed by the direct step from quaternion to Euler XYZ above. Going through VFCL_ADD
    // keeps it, and a later change to Euler XYZ no longer removes it, so the count stays 4.
    node->SetLayerType(VFCL_ADD);
    EXPECT_EQ(node->GetCount(), 4);
    node->SetLayerType(VFCL_EULER_XYZ);
    EXPECT_EQ(node->GetCount(), 4);
}

TEST(VFCurveNodeLayers, NeutralValues)
{
    NodePtr scaling(Vector("S", VDataTypeLclScaling::DataType, VFCL_MULT, 1, 1, 1));
    double values[4] = {9, 9, 9, 9};
    ASSERT_EQ(scaling->GetZeroValueCount(), 3);
    // Scaling multiplies, so its neutral value is 1. Three values are written and the fourth slot
    // keeps its 9.
    scaling->GetZeroValues(values);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[2], 1.0);
    EXPECT_EQ(values[3], 9.0);

    NodePtr quaternion(VFCurveNodeCreate("Q", static_cast<VDataType*>(nullptr), VFCL_QUAT, 0));
    double q[4] = {9, 9, 9, 9};
    // The node has no children, so the four neutral values come from the layer type alone: the
    // identity quaternion with w = 1.
    quaternion->GetZeroValues(q);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[3], 1.0);

    NodePtr odd(VFCurveNodeCreate("Odd", static_cast<VDataType*>(nullptr), 9, 0));
    EXPECT_EQ(odd->GetZeroValueCount(), 0);
}

TEST(VFCurveNodeLayers, CreateLayersInOrder)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    node->CreateLayerAt(0);
    // Id 0 is the base itself, so nothing is added.
    EXPECT_EQ(node->LayerGet(), nullptr);
    node->CreateLayerAt(5);
    // Created after 5 but linked in before it, since the order follows the id and not the time of
    // creation.
    node->CreateLayerAt(2);
    EXPECT_EQ(ChainIds(node.get()), (std::vector<int>{0, 2, 5}));
    VFCurveNode* five = node->LayerGet(5);
    node->CreateLayerAt(5);
    // Asking for an existing id keeps that layer, so pointers to it stay valid.
    EXPECT_EQ(node->LayerGet(5), five);
    node->CreateLayerAt(7);
    node->CreateLayerAt(3);
    EXPECT_EQ(ChainIds(node.get()), (std::vector<int>{0, 2, 3, 5, 7}));

    // A layer copies the tree with empty curves at the neutral values.
    VFCurveNode* layer = node->LayerGet(3);
    ASSERT_EQ(layer->GetCount(), 3);
    // The base's Y is 2, but the layer starts at 0, which adds nothing.
    EXPECT_EQ(layer->Get(1)->FCurveGet()->GetValue(), 0.0f);
    EXPECT_EQ(layer->Get(1)->GetLayerID(), 3);
    EXPECT_EQ(layer->ObjectLayerGet(), node.get());
    EXPECT_EQ(layer->Get(1)->ObjectLayerGet(), node->Get(1));

    // The id need not exist: the nearest lower layer is returned, here 3 for 4.
    EXPECT_EQ(node->GetPreviousLayer(4), node->LayerGet(3));
    EXPECT_EQ(node->GetPreviousLayer(0), nullptr);
    EXPECT_EQ(node->GetCorrectLayer(9, false), nullptr);
    VFCurveNode* created = node->GetCorrectLayer(9, true);
    EXPECT_EQ(created, node->LayerGet(9));
    EXPECT_NE(created, nullptr);

    VFCurveNode* removed = node->RemoveLayer(2, false);
    ASSERT_NE(removed, nullptr);
    // Removing with false hands the layer to the caller, who must destroy it. Its next link is
    // already cleared, and the base now links straight to 3.
    EXPECT_EQ(removed->LayerGet(), nullptr);
    EXPECT_EQ(node->LayerGet()->GetLayerID(), 3);
    removed->Destroy();
    EXPECT_EQ(node->RemoveLayer(42, true), nullptr);
    EXPECT_EQ(node->RemoveLayer(0, true), nullptr);
}

TEST(VFCurveNodeLayers, MultiLayerFlagOff)
{
    NodePtr node(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    // The flag also reaches the children. From here on every id resolves to the base node, and
    // requests for a new layer create nothing.
    node->SetMultiLayer(false);
    EXPECT_FALSE(node->Get(0)->IsMultiLayer());
    EXPECT_EQ(node->GetCorrectLayer(3, false), node.get());
    EXPECT_EQ(node->LayerCreate(3, true), nullptr);
    node->CreateLayerAt(3);
    EXPECT_EQ(node->LayerGet(), nullptr);
    EXPECT_EQ(node->InsertOrCopyLayer(3, nullptr), nullptr);
}

TEST(VFCurveNodeLayers, CopyChainMatchesSource)
{
    NodePtr source(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3));
    source->CreateLayerAt(5);
    source->LayerGet(5)->Get(0)->FCurveGet()->SetValue(42.0f);
    NodePtr target(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    target->CreateLayerAt(3);
    // The target's chain becomes the source's: layer 3 has no counterpart and goes, and 5 is made
    // and filled.
    target->LayerCopyFromRecursive(source.get(), false);
    EXPECT_EQ(ChainIds(target.get()), (std::vector<int>{0, 5}));
    EXPECT_EQ(target->LayerGet(5)->Get(0)->FCurveGet()->GetValue(), 42.0f);

    NodePtr whole(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    whole->CopyFrom(source.get(), false);
    EXPECT_EQ(whole->Get(2)->FCurveGet()->GetValue(), 3.0f);
    EXPECT_EQ(ChainIds(whole.get()), (std::vector<int>{0, 5}));

    NodePtr copy(source->Copy(VTime(kVFCURVE_OPEN_START), VTime(kVFCURVE_OPEN_STOP)));
    EXPECT_EQ(ChainIds(copy.get()), (std::vector<int>{0, 5}));
    EXPECT_EQ(copy->LayerGet(5)->Get(0)->FCurveGet()->GetValue(), 42.0f);
    // The copy owns separate curves, so editing one tree cannot change the other.
    EXPECT_NE(copy->LayerGet(5)->Get(0)->FCurveGet(), source->LayerGet(5)->Get(0)->FCurveGet());

    // Stealing moves the curves.
    NodePtr thief(Vector("T", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    // The pointer is taken before the move, because afterwards the source node has no curve at
    // all.
    VFCurve* stolen = source->Get(1)->FCurveGet();
    thief->SingleLayerCopyFrom(source.get(), true);
    EXPECT_EQ(thief->Get(1)->FCurveGet(), stolen);
    EXPECT_EQ(source->Get(1)->FCurveGet(), nullptr);
}

TEST(VFCurveNodeLayers, RotationSettingsFollowTheChain)
{
    NodePtr node(Rotation());
    node->CreateLayerAt(1);
    node->SetRotationOrder(4);
    EXPECT_EQ(node->LayerGet(1)->GetRotationOrder(), 4);
    // The order is passed along the layers but not down to the children, which keep 0.
    EXPECT_EQ(node->Get(0)->GetRotationOrder(), 0);
    node->SetUseQuaternion(true);
    EXPECT_TRUE(node->LayerGet(1)->GetUseQuaternion());
}

TEST(VFCurveNodeLayers, TimeWarpReferencesAndIdSet)
{
    VFCurveNode* warp = Leaf("Warp");
    {
        NodePtr a(Leaf("A"));
        NodePtr b(Leaf("B"));
        a->TimeWarpSet(warp);
        b->TimeWarpSet(warp);
        EXPECT_EQ(warp->GetReferenceCount(), 2);
        // Setting the same warp again must not count twice.
        a->TimeWarpSet(warp);
        EXPECT_EQ(warp->GetReferenceCount(), 2);
        // Without this reference the count would reach 0 when a and b go out of scope, and warp
        // could not be used below.
        warp->ReferenceAdd(); // the test's own reference
    }
    EXPECT_EQ(warp->GetReferenceCount(), 1);

    int id = -1;
    VFCurve_SetTWSet(nullptr);
    // With no set registered the lookups simply fail, by returning false or null.
    EXPECT_FALSE(VFCurve_FindNickNumberFromTW(id, warp));
    EXPECT_EQ(VFCurve_FindTWFromNickNumber(7), nullptr);
    VSet set;
    VFCurve_SetTWSet(&set);
    EXPECT_FALSE(VFCurve_FindNickNumberFromTW(id, warp));
    set.Add(3, 0);
    set.Add(7, reinterpret_cast<VSet::ValueType>(warp));
    EXPECT_TRUE(VFCurve_FindNickNumberFromTW(id, warp));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(VFCurve_FindTWFromNickNumber(7), warp);
    EXPECT_EQ(VFCurve_FindTWFromNickNumber(8), nullptr);
    id = -1;
    // Id 3 was stored with the value 0, which a plain comparison would take for a null warp. The
    // search must fail all the same and leave id as it was.
    EXPECT_FALSE(VFCurve_FindNickNumberFromTW(id, nullptr));
    EXPECT_EQ(id, -1);
    // The global pointer refers to the local set, so it must be cleared before the set goes out of
    // scope.
    VFCurve_SetTWSet(nullptr);
    warp->ReferenceRelease();
}
