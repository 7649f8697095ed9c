// Animated stacks that the node's T, R and S do not hold as they stand are
// keyed once per sample: times that only rounding sets apart from a frame
// are one key at the file's time, and a document whose keys do not justify
// sampling every frame keeps the file's keys, with one warning.

#include "ColladaFixture.h"
#include "ColladaStackCases.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/time/VTime.h"
#include "scene/geometry/VQmtMesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace sc = stackcases;

// The nine curves of the node's T, R and S that hold keys.
std::vector<VFCurve*> KeyedCurves(VQmtNode* node)
{
    std::vector<VFCurve*> curves;
    for (const char* property : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"}) {
        VFCurveNode* channels = node->FindProperty(property, true).GetVFCurveNode(false);
        for (int c = 0; channels != nullptr && c < 3; ++c) {
            VFCurveNode* channel = channels->Get(c);
            if (channel != nullptr && channel->FCurveGet() != nullptr && channel->FCurveGet()->KeyGetCount() > 0)
                curves.push_back(channel->FCurveGet());
        }
    }
    return curves;
}

// Expects the points of the node's mesh where the matrix puts the points
// of "tet" at the time.
void ExpectWorld(VQmtNode* node, const sc::Mat4& world, VTime time, const std::string& what)
{
    char take[] = "Take 001";
    node->GetScene()->SetCurrentTake(take);
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(time);
    const VQmtMesh* mesh = node->GetMesh();
    ASSERT_NE(mesh, nullptr) << what;
    ASSERT_EQ(mesh->GetControlPointsCount(), static_cast<int>(sc::Points().size())) << what;
    for (size_t i = 0; i < sc::Points().size(); ++i) {
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        const VQmtVector4 actual = global.MultT(mesh->GetControlPoints()[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-6) << what << ", point " << i << ", axis " << k;
    }
}

// A channel that drives the target linearly from 0 to the last time, its
// times written with nine significant digits or in the printf form given.
std::string Channel(const std::string& id, const std::string& target, const std::vector<double>& times,
                    const char* form = "%.9g ")
{
    std::string text;
    for (double t : times) {
        char number[32];
        std::snprintf(number, sizeof(number), form, t);
        text += number;
    }
    const std::string n = std::to_string(times.size());
    auto source = [&](const std::string& suffix) {
        return "<source id=\"" + id + suffix + "\"><float_array id=\"" + id + suffix + "-a\" count=\"" + n + "\">" +
               text + "</float_array><technique_common><accessor source=\"#" + id + suffix + "-a\" count=\"" + n +
               "\"><param type=\"float\"/></accessor></technique_common></source>";
    };
    return "<animation id=\"" + id + "\">" + source("-in") + source("-out") + "<sampler id=\"" + id +
           "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-in\"/><input semantic=\"OUTPUT\" source=\"#" + id +
           "-out\"/></sampler><channel source=\"#" + id + "-s\" target=\"" + target + "\"/></animation>";
}

const char* const kBounded = "keyed at the file's key times alone";
} // namespace

// A rig joint exported as scale, rotateZ, rotateY, rotateX, translate,
// keyed at thirty times written to seven decimals: each a rounding apart
// from a frame of the plot period.
TEST_F(ColladaFixture, RoundedKeyTimesOfADecomposedStackAreOneKeyEach)
{
    ASSERT_TRUE(Read(Fixture("rounded_rig.dae"))) << error << messages;
    EXPECT_EQ(messages.find(kBounded), std::string::npos) << messages;
    VQmtNode* joint = Find("joint");
    ASSERT_NE(joint, nullptr);
    const std::vector<VFCurve*> curves = KeyedCurves(joint);
    ASSERT_EQ(curves.size(), 9u);
    for (VFCurve* curve : curves) {
        ASSERT_EQ(curve->KeyGetCount(), 30);
        for (int i = 0; i < 30; ++i) {
            char written[32];
            std::snprintf(written, sizeof(written), "%.7f", i / 30.0);
            // The file's time, as its numbers read (within their rounding).
            EXPECT_NEAR(curve->KeyGetTime(i).GetSecondDouble(), std::atof(written), 1e-7) << "key " << i;
            if (i > 0) {
                EXPECT_GT((curve->KeyGetTime(i) - curve->KeyGetTime(i - 1)).GetSecondDouble(), 0.033) << "key " << i;
            }
        }
    }
    for (int i : {0, 1, 14, 29}) {
        const double t = std::round(i / 30.0 * 1e7) / 1e7;
        ExpectWorld(joint,
                    sc::Scale(2, 2, 2) * sc::Turn(2, 90 * t) * sc::Turn(1, 45 * t) * sc::Turn(0, 30 * t) *
                        sc::Translate(2 * t, 0, 0),
                    Seconds(t), "joint at key " + std::to_string(i));
    }
}

// Two channels of one stack whose times differ by rounding alone make one
// key per time, also where the times are written with few digits; times a
// frame's share apart stay apart, and the frames between keys are still
// sampled.
TEST_F(ColladaFixture, SampleTimesMergeOnlyWhenRoundingSetsThemApart)
{
    struct Row
    {
        const char* mWhat;
        std::vector<double> mSpinTimes;
        std::vector<double> mMoveTimes;
        int mKeys;
        const char* mForm = "%.9g ";
    };
    const std::vector<Row> table = {
        {"six and seven digits", {0, 0.0333333, 0.0666667}, {0, 0.033333, 0.066667}, 3},
        {"a time at 10 s to six digits", {0, 10.0333}, {0, 10.033333333}, 302},
        {"a tenth of a frame apart", {0, 0.1}, {0, 0.1033333}, 5},
        {"exact frames", {0, 1}, {0, 1}, 31},
        // What the digits of the times written cannot tell apart is one
        // key, and no more: a time one last digit past another stays apart
        // (0, 0.0333 with its frame, 0.0334, the frame at 0.0667, 0.1), and
        // so do the frames more than a quarter of the plot period away
        // from a time written with one decimal.
        {"four decimals, one a step past a frame", {0, 0.0333, 0.0334, 0.1}, {0, 0.1}, 5, "%.4f "},
        {"three decimals", {0, 0.033, 0.067, 0.1}, {0, 0.1}, 4, "%.3f "},
        {"one decimal", {0, 0.1, 0.2}, {0, 0.2}, 7, "%.1f "},
    };
    for (const Row& row : table) {
        const std::string animations = "<library_animations>" +
                                       Channel("a1", "box/spin.ANGLE", row.mSpinTimes, row.mForm) +
                                       Channel("a2", "box/move.X", row.mMoveTimes, row.mForm) + "</library_animations>";
        const std::string elements = "<rotate sid=\"spin\">0 0 1 0</rotate><translate sid=\"move\">0 0 0</translate>";
        ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"box", elements, sc::Mat4(), false}}, animations)))
            << row.mWhat << ": " << error << messages;
        VQmtNode* box = Find("box");
        ASSERT_NE(box, nullptr) << row.mWhat;
        const std::vector<VFCurve*> curves = KeyedCurves(box);
        ASSERT_FALSE(curves.empty()) << row.mWhat;
        EXPECT_EQ(curves.front()->KeyGetCount(), row.mKeys) << row.mWhat;
        // Every key stands at a time of the file or at a frame.
        for (int k = 0; k < curves.front()->KeyGetCount(); ++k) {
            const VTime time = curves.front()->KeyGetTime(k);
            bool known = time.Get() % (VTime::kTicksPerSecond / 30) == 0;
            for (const std::vector<double>* times : {&row.mSpinTimes, &row.mMoveTimes})
                for (double t : *times)
                    known = known || std::fabs(time.GetSecondDouble() - t) < 1e-6; // as the file's numbers read
            EXPECT_TRUE(known) << row.mWhat << ": key " << k << " at " << time.GetSecondDouble();
        }
        scene->Clear();
    }
}

// The rig's times written with four and with three decimals (0.0333,
// 0.033): the frame that each stands for is one key with it, at the file's
// time, as with seven decimals.
TEST_F(ColladaFixture, KeyTimesWrittenWithFewDecimalsAreOneKeyAFrame)
{
    std::ifstream in(Fixture("rounded_rig.dae"));
    const std::string rig((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string open = "<float_array id=\"joint-time-a\" count=\"30\">";
    const size_t begin = rig.find(open);
    ASSERT_NE(begin, std::string::npos);
    const size_t end = rig.find("</float_array>", begin);
    for (const char* form : {"%.4f", "%.3f"}) {
        std::string times;
        for (int i = 0; i < 30; ++i) {
            char number[32];
            std::snprintf(number, sizeof(number), form, i / 30.0);
            times += (i == 0 ? "" : " ") + std::string(number);
        }
        std::string document = rig;
        document.replace(begin + open.size(), end - begin - open.size(), times);
        ASSERT_TRUE(ReadText(document)) << form << ": " << error << messages;
        EXPECT_EQ(messages.find(kBounded), std::string::npos) << messages;
        VQmtNode* joint = Find("joint");
        ASSERT_NE(joint, nullptr) << form;
        const std::vector<VFCurve*> curves = KeyedCurves(joint);
        ASSERT_EQ(curves.size(), 9u) << form;
        for (VFCurve* curve : curves) {
            ASSERT_EQ(curve->KeyGetCount(), 30) << form;
            for (int i = 0; i < 30; ++i) {
                char written[32];
                std::snprintf(written, sizeof(written), form, i / 30.0);
                EXPECT_NEAR(curve->KeyGetTime(i).GetSecondDouble(), std::atof(written), 1e-7) << form << " key " << i;
            }
        }
        // The values are those of the seven-decimal times, keyed at these.
        for (int i : {1, 14, 29}) {
            const double t = std::round(i / 30.0 * 1e7) / 1e7;
            char written[32];
            std::snprintf(written, sizeof(written), form, i / 30.0);
            ExpectWorld(joint,
                        sc::Scale(2, 2, 2) * sc::Turn(2, 90 * t) * sc::Turn(1, 45 * t) * sc::Turn(0, 30 * t) *
                            sc::Translate(2 * t, 0, 0),
                        Seconds(std::atof(written)), std::string(form) + " at key " + std::to_string(i));
        }
        scene->Clear();
    }
}

// Still stretches of a long stack around an animated element: the node
// stands where the whole product puts it at every frame, sampled as a
// stack of three elements is.
TEST_F(ColladaFixture, TheStillStretchesOfALongStackComposeAsTheFileWritesThem)
{
    std::string elements;
    for (int i = 0; i < 100; ++i)
        elements += "<rotate>1 0 0 0.3</rotate>";
    elements += "<translate sid=\"move\">0 0 0</translate>";
    for (int i = 0; i < 100; ++i)
        elements += "<rotate>0 0 1 0.45</rotate>";
    elements += "<scale>2 1 1</scale>";
    const std::string animations =
        "<library_animations>" + sc::Animation("m1", "long/move.X", {0, 1}, {0, 2}) + "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"long", elements, sc::Mat4(), false}}, animations)))
        << error << messages;
    EXPECT_EQ(messages.find(kBounded), std::string::npos) << messages;
    VQmtNode* node = Find("long");
    ASSERT_NE(node, nullptr);
    for (VFCurve* curve : KeyedCurves(node))
        EXPECT_EQ(curve->KeyGetCount(), 31);
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0})
        ExpectWorld(node, sc::Turn(0, 30) * sc::Translate(2 * t, 0, 0) * sc::Turn(2, 45) * sc::Scale(2, 1, 1),
                    Seconds(t), "at " + std::to_string(t) + " s");
}

// A sample weighs the factors it composes: an animated matrix between
// still turns and a skew is three factors on two nodes, so keys 1,666 s
// apart would make 149,940 samples, past the bound of 100,000 that two
// nodes alone would stay under: the file's two keys are kept.
TEST_F(ColladaFixture, ASampleWeighsTheFactorsItComposes)
{
    std::string elements;
    for (int i = 0; i < 40; ++i)
        elements += "<rotate>0 0 1 1</rotate>";
    elements += "<matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><skew>10 0 1 0 1 0 0</skew>";
    const std::string animations =
        "<library_animations>" +
        sc::Animation("k1", "long/m", {0, 1666},
                      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                      16) +
        "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"long", elements, sc::Mat4(), true}}, animations)))
        << error << messages;
    EXPECT_NE(messages.find(std::string(kBounded) + ": sampling them at every frame would make 149940 samples"),
              std::string::npos)
        << messages;
    VQmtNode* inner = Find("long_shear1");
    ASSERT_NE(inner, nullptr) << messages;
    for (VQmtNode* node : {Find("long"), inner})
        for (VFCurve* curve : KeyedCurves(node))
            EXPECT_EQ(curve->KeyGetCount(), 2) << node->GetName();
}

// Eight stacks keyed twice 3000 s apart would take 720000 samples: the
// read keeps the file's two keys a stack and says so once, naming the
// first node; the nodes stand where the file puts them at those keys.
TEST_F(ColladaFixture, StacksPastTheSampleBoundKeepTheFileKeysWithOneWarning)
{
    ASSERT_TRUE(Read(Fixture("sampled_stacks.dae"))) << error << messages;
    const size_t first = messages.find(kBounded);
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_EQ(messages.find(kBounded, first + 1), std::string::npos) << messages;
    EXPECT_NE(messages.find("node n00:"), std::string::npos) << messages;
    for (int k = 0; k < 8; ++k) {
        char name[8];
        std::snprintf(name, sizeof(name), "n%02d", k);
        VQmtNode* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        for (VFCurve* curve : KeyedCurves(node)) {
            ASSERT_EQ(curve->KeyGetCount(), 2) << name;
            EXPECT_EQ(curve->KeyGetTime(1), Seconds(3000)) << name;
        }
        ExpectWorld(node, sc::Translate(k, 0, 0), Seconds(0), name);
        ExpectWorld(node, sc::Turn(2, 360 + 30 * k) * sc::Translate(k + 5, 0, 0), Seconds(3000), name);
    }
}

// A key whose time is not a number would land on time 0 and take the place
// of the key there: such keys are left out, with their tangents and
// interpolations, and counted once in a warning, on a plain channel (the
// fixture, whose left-out keys are steps with steep tangents between a
// linear key and Bezier ones) and on one of a stack of linear keys.
TEST_F(ColladaFixture, KeysWithoutATimeAreLeftOutAndCounted)
{
    const double nan = std::nan("");
    const std::string stack =
        sc::StackDocument({sc::Case{"hip", "<rotate sid=\"spin\">0 0 1 0</rotate><translate sid=\"move\">0 0 0</translate>",
                                    sc::Mat4(), false}},
                          "<library_animations>" +
                              sc::Animation("a", "hip/move.X", {0.0, nan, 1.0, nan, 2.0}, {1.0, 99.0, 3.0, 98.0, 5.0}) +
                              "</library_animations>");
    const std::pair<const char*, std::string> cases[] = {{"a translation", Fixture("untimed_keys.dae")},
                                                         {"a stack", Put("stack.dae", stack)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        ASSERT_TRUE(Read(c.second)) << error << messages;
        EXPECT_NE(messages.find("animation hip/move.X: 2 keys have no time (nan or infinite) and are left out."),
                  std::string::npos)
            << messages;
        EXPECT_EQ(messages.find("interpolation type is not supported"), std::string::npos) << messages;
        VQmtNode* hip = Find("hip");
        ASSERT_NE(hip, nullptr);
        char take[] = "Take 001";
        scene->SetCurrentTake(take);
        for (const std::pair<double, double>& at :
             {std::make_pair(0.0, 1.0), {0.25, 1.5}, {0.5, 2.0}, {1.0, 3.0}, {1.5, 4.0}, {2.0, 5.0}}) {
            const VQmtXMatrix global = hip->GetGlobalFromCurrentTake(Seconds(at.first));
            EXPECT_NEAR(global.GetT()[0], at.second, 1e-6) << "at " << at.first << " s";
        }
    }
}
