/*
 * These tests ask a property for its animation curves by take name and check that evaluation at a
 * given time puts the curve value into the property before it is read. TakeThing supplies the take
 * storage: the property code reaches its takes through the overridden virtual methods, so the
 * tests can inspect the plain list afterwards. The fixture registers the class with a fresh
 * manager, which has to happen before an object of it is created.
 */
#include "ObjectTestClasses.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtEvaluationInfo.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// An animatable object that keeps its take nodes in a plain list.
class TakeThing : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(TakeThing, VQmtTakeNodeContainer)

public:
    int GetTakeNodeCount() const override { return static_cast<int>(takes.size()); }
    VQmtTakeNode* GetTakeNode(int index) const override
    {
        // The index is checked here, so a negative index or one equal to the count gives null
        // instead of reading outside the vector.
        return index >= 0 && index < GetTakeNodeCount() ? takes[index] : nullptr;
    }
    VQmtTakeNode* CreateTakeNode(char* name) override
    {
        takes.push_back(new VQmtTakeNode(name));
        return takes.back();
    }
    void CreateVFCurveNodeProperty(VQmtProperty* property, const char* takeName) override
    {
        // The channel is added to the take whose name matches; when no take has that name, nothing
        // is created and the caller gets no error. FindOrCreate with true leaves an existing
        // channel in place, so repeated calls are harmless.
        for (VQmtTakeNode* take : takes) {
            if (strcmp(take->GetName(), takeName) == 0) {
                take->GetVFCurveNode()->FindOrCreate(property->GetName(), true);
            }
        }
    }
    bool ConstructProperties(bool forceSet) override
    {
        Value.StaticInit(this, "Value", DTDouble, 0.0, forceSet);
        Rotation.StaticInit(this, "Lcl Rotation", DTLocalRotation, qmtVectorTemplate3<double>(), forceSet);
        Uv.StaticInit(this, "Uv", DTDouble2, qmtVectorTemplate2<double>(), forceSet);
        return true;
    }

    VQmtTypedProperty<double> Value;
    VQmtTypedProperty<qmtVectorTemplate3<double>> Rotation;
    VQmtTypedProperty<qmtVectorTemplate2<double>> Uv;
    std::vector<VQmtTakeNode*> takes;

protected:
    TakeThing(VQmtSdkManager& manager, const char* name) : VQmtTakeNodeContainer(manager, name) {}
    ~TakeThing() override
    {
        // CreateTakeNode allocates the takes with new and the list holds bare pointers, so they
        // are released here.
        for (VQmtTakeNode* take : takes) {
            delete take;
        }
    }
};
QMT_OBJECT_IMPLEMENT(TakeThing)

namespace {

class AnimationTest : public ::testing::Test
{
protected:
    AnimationTest() : mManager(MakeManagerWithTestClasses())
    {
        // The class id is static and is set again for the manager of each test; registration also
        // hands over SdkManagerCreate as the factory.
        TakeThing::ClassId = mManager->Internal_RegisterQmtClass("TakeThing", VQmtTakeNodeContainer::ClassId,
                                                                 TakeThing::SdkManagerCreate, nullptr, nullptr);
    }

    ManagerPtr mManager;
};

TEST_F(AnimationTest, CurveNodesAreFoundAndMadeInTheNamedTake)
{
    TakeThing* thing = TakeThing::Create(mManager.get(), "thing");
    EXPECT_EQ(thing->Value.GetVFCurveNode(false, "A"), nullptr);
    // The container made its default take when it was built.
    const size_t before = thing->takes.size();
    // Without a take name, an object in no scene has no current take.
    EXPECT_EQ(thing->Value.GetVFCurveNode(true, nullptr), nullptr);

    VFCurveNode* node = thing->Value.GetVFCurveNode(true, "A");
    ASSERT_NE(node, nullptr);
    // One request with true made both the missing take and the channel in it, so the list grew by
    // exactly one.
    ASSERT_EQ(thing->takes.size(), before + 1);
    VQmtTakeNode* take = thing->takes.back();
    EXPECT_STREQ(take->GetName(), "A");
    EXPECT_EQ(thing->Value.GetVFCurveNode(false, "A"), node);
    EXPECT_NE(thing->Value.GetVFCurve(nullptr, "A"), nullptr);
    EXPECT_EQ(thing->Value.GetVFCurveNode(false, "B"), nullptr);

    // The local rotation lives in the channel "R".
    VFCurveNode* r = take->GetVFCurveNode()->FindOrCreate("R", false);
    EXPECT_EQ(thing->Rotation.GetVFCurveNode(false, "A"), r);

    // A property of an object that is not animatable has no curves.
    TestThing* still = TestThing::Create(mManager.get(), "still");
    EXPECT_EQ(still->Visibility.GetVFCurveNode(true, "A"), nullptr);
}

TEST_F(AnimationTest, EvaluationStoresTheCurveValueBeforeARead)
{
    VQmtScene* scene = VQmtScene::Create(mManager.get(), "scene");
    TakeThing* thing = TakeThing::Create(scene, "thing");
    const VQmtEvaluationInfo info(VTime(0));
    double value = -1.0;
    // Value has no curve node yet, so there is nothing to evaluate and the result is false.
    EXPECT_FALSE(thing->Evaluate(thing->Value, &info));

    // The scene's current take is the empty name until one is chosen.
    VFCurveNode* node = thing->Value.CreateVFCurveNode(nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->FCurveGet(), nullptr);
    node->FCurveGet()->SetValue(0.75f);
    // Passing the info makes Get evaluate first: the result is the curve's 0.75, neither the
    // property's default 0.0 nor the initial -1.0. A float holds 0.75 exactly, so the comparison
    // as doubles is fair.
    EXPECT_TRUE(thing->Value.Get(&value, eQmtDouble, &info));
    EXPECT_DOUBLE_EQ(value, 0.75);

    // Two doubles are not stored, and the evaluation still succeeds.
    ASSERT_NE(thing->Uv.CreateVFCurveNode(nullptr), nullptr);
    EXPECT_TRUE(thing->Evaluate(thing->Uv, &info));
}

} // namespace
