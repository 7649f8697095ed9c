// A STEP key holds its own value until the next key, wherever the reader
// puts the curve: a property the node holds, an element of a stack baked
// into the node's chain, and the summed weight of a morph target listed
// more than once.

#include "ColladaFixture.h"
#include "ColladaStackCases.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "base/time/VTime.h"
#include "scene/geometry/VQmtMesh.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace sc = stackcases;

VFCurve* TranslationX(VQmtNode* node)
{
    VFCurveNode* channels = node->FindProperty("Lcl Translation", true).GetVFCurveNode(false);
    VFCurveNode* x = channels != nullptr ? channels->Get(0) : nullptr;
    return x != nullptr ? x->FCurveGet() : nullptr;
}

// Gives every sampler of the document an INTERPOLATION of STEP for each of
// its keys (the samplers named, each with that many keys).
std::string WithSteps(std::string document, const std::vector<std::pair<std::string, int>>& samplers)
{
    for (const auto& sampler : samplers) {
        const std::string& id = sampler.first;
        std::string names;
        for (int k = 0; k < sampler.second; ++k)
            names += k == 0 ? "STEP" : " STEP";
        const std::string n = std::to_string(sampler.second);
        const std::string open = "<sampler id=\"" + id + "-s\">";
        const size_t at = document.find(open);
        if (at == std::string::npos)
            return std::string();
        document.insert(at + open.size(), "<input semantic=\"INTERPOLATION\" source=\"#" + id + "-step\"/>");
        document.insert(at, "<source id=\"" + id + "-step\"><Name_array id=\"" + id + "-step-a\" count=\"" + n + "\">" +
                                names + "</Name_array><technique_common><accessor source=\"#" + id +
                                "-step-a\" count=\"" + n +
                                "\"><param type=\"name\"/></accessor></technique_common></source>");
    }
    return document;
}
} // namespace

// Keyed 0, 10, 0 at 0, 0.5 and 1 s: 0 until 0.5 s, 10 until 1 s, 0 after;
// each key a constant key that holds its own value.
TEST_F(ColladaFixture, AStepKeyHoldsItsOwnValueUntilTheNextKey)
{
    ASSERT_TRUE(Read(Fixture("step_keys.dae"))) << error << messages;
    VQmtNode* hip = Find("hip");
    ASSERT_NE(hip, nullptr);
    VFCurve* x = TranslationX(hip);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->KeyGetCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(x->KeyGetInterpolation(k), kVFCURVE_INTERPOLATION_CONSTANT) << "key " << k;
        EXPECT_EQ(x->KeyGetConstantMode(k), kVFCURVE_CONSTANT_STANDARD) << "key " << k;
    }
    const std::vector<std::pair<double, double>> expected = {{0.0, 0.0},   {0.25, 0.0},  {0.49, 0.0}, {0.5, 10.0},
                                                             {0.75, 10.0}, {0.99, 10.0}, {1.0, 0.0},  {1.5, 0.0}};
    for (const auto& at : expected)
        EXPECT_EQ(x->Evaluate(Seconds(at.first)), at.second) << "at " << at.first << " s";
}

// A turn before a move is a stack that the node does not hold as it
// stands: with its only channel stepped, it is keyed with steps at the
// key times, and the node stands where the held angle puts it between the
// keys, also within a frame before the next key.
TEST_F(ColladaFixture, AStepOfAStackElementHoldsBetweenTheKeys)
{
    const std::string elements = "<rotate sid=\"spin\">0 0 1 0</rotate><translate sid=\"arm\">1 0 0</translate>";
    const std::string animations = "<library_animations>" +
                                   sc::Animation("o1", "orbit/spin.ANGLE", {0, 0.5, 1}, {0, 90, 0}, 1, "STEP") +
                                   "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"orbit", elements, sc::Mat4(), false}}, animations)))
        << error << messages;
    VQmtNode* orbit = Find("orbit");
    ASSERT_NE(orbit, nullptr);
    VFCurve* spin = nullptr;
    VFCurveNode* rotation = orbit->FindProperty("Lcl Rotation", true).GetVFCurveNode(false);
    if (rotation != nullptr && rotation->Get(2) != nullptr)
        spin = rotation->Get(2)->FCurveGet();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->KeyGetCount(), 3);
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    const std::vector<std::pair<double, double>> angles = {{0.25, 0},  {0.45, 0},  {0.49, 0}, {0.5, 90},
                                                           {0.75, 90}, {0.99, 90}, {1.0, 0},  {1.5, 0}};
    for (const auto& at : angles) {
        const VQmtXMatrix global = orbit->GetGlobalFromCurrentTake(Seconds(at.first));
        const sc::Mat4 world = sc::Turn(2, at.second) * sc::Translate(1, 0, 0);
        for (size_t i = 0; i < sc::Points().size(); ++i) {
            double point[3];
            sc::Apply(world, sc::Points()[i].data(), point);
            const VQmtVector4 actual = global.MultT(orbit->GetMesh()->GetControlPoints()[i]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(actual[k], point[k], 1e-6) << "at " << at.first << " s, point " << i;
        }
    }
}

// The repeated-target morph with stepped weights: cube1's places 0 (0.05,
// then 0.25 at 1 s) and 3 (0.1, then 0.3 at 2 s) held between their keys,
// with 0.15 of its still places: 0.30, 0.50 from 1 s, 0.70 from 2 s.
// cube2's one animated place (0.1, then 0.5 at 1 s) with 0.15 still:
// 0.25, then 0.65. In percent.
TEST_F(ColladaFixture, SteppedWeightsOfARepeatedTargetSumTheHeldValues)
{
    std::ifstream in(Fixture("repeated_morph.dae"));
    const std::string document =
        WithSteps(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                  {{"w0", 2}, {"w3", 2}, {"w1", 2}});
    ASSERT_FALSE(document.empty());
    ASSERT_TRUE(ReadText(document)) << error << messages;
    VQmtMesh* mesh = Find("face")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const std::vector<std::vector<std::pair<double, double>>> table = {
        {{0, 30}, {0.5, 30}, {0.99, 30}, {1, 50}, {1.5, 50}, {2, 70}, {2.5, 70}},
        {{0, 25}, {0.5, 25}, {1, 65}, {1.5, 65}},
    };
    for (size_t shape = 0; shape < table.size(); ++shape) {
        VFCurve* curve = mesh->GetShapeChannel(static_cast<int>(shape), false, nullptr);
        ASSERT_NE(curve, nullptr) << "shape " << shape;
        for (int k = 0; k < curve->KeyGetCount(); ++k)
            EXPECT_EQ(curve->KeyGetConstantMode(k), kVFCURVE_CONSTANT_STANDARD) << "shape " << shape << " key " << k;
        for (const auto& at : table[shape])
            EXPECT_NEAR(curve->Evaluate(Seconds(at.first)), at.second, 1e-4)
                << "shape " << shape << " at " << at.first << " s";
    }
}
