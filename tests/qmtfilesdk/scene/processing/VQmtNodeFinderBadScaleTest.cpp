#include "../graph/SceneFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtNodeFinderBadScale.h"

#include <gtest/gtest.h>

namespace {
class BadScaleTest : public SceneFixture
{
protected:
    // A node with static scale (x, y, z), a skeleton attribute when asked,
    // and a child when asked.
    VQmtNode* Node(double x, double y, double z, bool skeleton, bool child)
    {
        VQmtNode* node = VQmtNode::Create(mScene, "node");
        if (skeleton)
            node->SetNodeAttribute(VQmtSkeleton::Create(mScene, "bone"));
        if (child)
            node->AddChild(VQmtNode::Create(mScene, "child"));
        VQmtProperty scaling = node->FindProperty("Lcl Scaling");
        EXPECT_NE(nullptr, scaling.GetVFCurveNode(true, "Default"));
        const double values[3] = {x, y, z};
        const char* channels[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i)
            scaling.GetVFCurve(channels[i], "Default")->SetValue(static_cast<float>(values[i]));
        return node;
    }

    enum EArray
    {
        eNone,
        eBoneStatic,
        eNegativeStatic,
        eNonUniformStatic,
        eNonUniformAnimated,
    };

    static EArray Where(VQmtNodeFinderBadScale& finder, VQmtNode* node)
    {
        const struct
        {
            VArrayTemplate<VQmtNode*>* array;
            EArray which;
        } arrays[] = {
            {&finder.BoneScaleStaticNodeArray(), eBoneStatic},
            {&finder.NegativeScaleStaticNodeArray(), eNegativeStatic},
            {&finder.NonUniformScaleStaticNodeArray(), eNonUniformStatic},
            {&finder.NonUniformScaleAnimatedNodeArray(), eNonUniformAnimated},
        };
        for (const auto& a : arrays) {
            for (int i = 0; i < a.array->GetCount(); ++i) {
                if (a.array->GetAt(i) == node)
                    return a.which;
            }
        }
        return eNone;
    }
};
} // namespace

TEST_F(BadScaleTest, StaticScales)
{
    struct Case
    {
        double x, y, z;
        bool skeleton;
        bool child;
        bool checkBone;
        double epsilon;
        EArray expected;
    };
    const double e = 2.220446049250313e-16;
    const Case cases[] = {
        {1, 1, 1, false, true, true, e, eNone},
        {1, 2, 1, false, true, true, e, eNonUniformStatic},
        {1, 2, 1, false, false, true, e, eNone},
        {1, -1, 1, false, false, false, e, eNegativeStatic},
        {1, -1, 1, false, true, false, e, eNegativeStatic},
        {2, 2, 2, true, true, true, e, eBoneStatic},
        {2, 2, 2, false, true, true, e, eNone},
        {-1, -1, -1, true, true, true, e, eBoneStatic},
        {-1, -1, -1, true, false, true, e, eNone},
        {1, 1.0000005, 1, false, true, false, 0.000001, eNone},
        {1, 1.00001, 1, false, true, false, 0.000001, eNonUniformStatic},
    };
    for (const Case& c : cases) {
        VQmtNode* node = Node(c.x, c.y, c.z, c.skeleton, c.child);
        VQmtNodeFinderBadScale finder;
        finder.SetCheckBoneScale(c.checkBone);
        finder.SetEpsilon(c.epsilon);
        finder.Apply(*node);
        EXPECT_EQ(c.expected, Where(finder, node)) << c.x << " " << c.y << " " << c.z << " " << c.skeleton;
        EXPECT_EQ(c.expected == eNone ? 0 : 1, finder.GetFoundNodes().GetCount());
    }
}

TEST_F(BadScaleTest, AnimatedScaleInTheCurrentTake)
{
    VQmtNode* node = Node(1, 1, 1, false, true);
    node->CreateTakeNode(const_cast<char*>("Take"));
    ASSERT_TRUE(node->SetCurrentTakeNode(1));
    VQmtProperty scaling = node->FindProperty("Lcl Scaling");
    ASSERT_NE(nullptr, scaling.GetVFCurveNode(true, "Take"));
    VTime second;
    second.SetSecondDouble(1.0);
    const char* channels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        VFCurve* curve = scaling.GetVFCurve(channels[i], "Take");
        ASSERT_NE(nullptr, curve);
        curve->KeySetValue(curve->KeyInsert(VTime(0)), 1.0f);
        curve->KeySetValue(curve->KeyInsert(second), i == 1 ? 3.0f : 1.0f);
    }
    VQmtNodeFinderBadScale finder;
    finder.Apply(*node);
    EXPECT_EQ(eNonUniformAnimated, Where(finder, node));
    finder.Reset();
    EXPECT_EQ(0, finder.NonUniformScaleAnimatedNodeArray().GetCount());
    EXPECT_EQ(0, finder.GetFoundNodes().GetCount());
}

TEST_F(BadScaleTest, ValueTestOnArrays)
{
    VQmtNodeFinderBadScale finder;
    double values[] = {1, 1, 2};
    EXPECT_EQ(VQmtNodeFinderBadScale::eNothing, finder.CheckValue(values, 0));
    finder.SetCheckBoneScale(false);
    EXPECT_EQ(VQmtNodeFinderBadScale::eNonUniformScale, finder.CheckValue(values, 3));
    EXPECT_EQ(VQmtNodeFinderBadScale::eNothing, finder.CheckValue(values, 2));
}
