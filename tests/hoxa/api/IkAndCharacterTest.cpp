/*
 * Checks joints, IK handles, effectors and the characterize command on a chain of three joints.
 * Function sets and script commands act on the same scene, so many values are set by one and read
 * by the other. The fixture resets the host, installs the script engine and builds the chain from
 * the top down, and its run and fails helpers pass script text to that engine. The last test goes
 * through a whole character: effector, auxiliary pivot, FK node and stance.
 */
#include "api/HDagPath.h"
#include "api/HFnCharacter.h"
#include "api/HFnDagNode.h"
#include "api/HFnIkHandle.h"
#include "api/HFnIkJoint.h"
#include "api/HFnSmkEffector.h"
#include "api/HIkSystem.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

namespace {

// A chain hip > knee > ankle made through the joint function set.
class IkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HoxaTestHost::reset();
        HoxaTestHost::setEcho(false);
        engine = &hoxa::HxlScriptEngine::install();
        // Each joint needs its parent's object, so the order is fixed. Knee and ankle each sit 4
        // along X from their parent, which puts the ankle at 8 in the world.
        hip = makeJoint("hip", HObject::kNullObj, 0);
        knee = makeJoint("knee", hip, 4);
        ankle = makeJoint("ankle", knee, 4);
    }
    void TearDown() override { HoxaTestHost::reset(); }

    // The joint is renamed before its translateX is set, because the host helper finds the plug by
    // node name. EXPECT is used for the status because ASSERT cannot be used in a function that
    // returns a value.
    static HObject makeJoint(const char* name, const HObject& parent, double x)
    {
        HFnIkJoint joint;
        HStatus s;
        HObject node = joint.create(parent, &s);
        EXPECT_TRUE(s);
        joint.setName(HString(name));
        HoxaTestHost::setValue(std::string(name) + ".translateX", x);
        return node;
    }
    static HDagPath pathOf(const HObject& node)
    {
        HDagPath path;
        HFnDagNode(node).getPath(path);
        return path;
    }
    hoxa::HxlValue run(const std::string& text)
    {
        hoxa::HxlValue result;
        // A reference, so the failure message shows the last error as it stands after the run.
        const auto& errors = engine->interpreter().errors();
        EXPECT_TRUE(engine->interpreter().run(text, result)) << text << "\n" << (errors.empty() ? "" : errors.back());
        return result;
    }
    // For scripts that are meant to fail: unlike run, it marks no test failure.
    bool fails(const std::string& text)
    {
        hoxa::HxlValue result;
        return !engine->interpreter().run(text, result);
    }
    std::vector<std::string> strings(const std::string& text) { return run(text).asStringArray(); }

    hoxa::HxlScriptEngine* engine = nullptr;
    HObject hip, knee, ankle;
};

} // namespace

TEST_F(IkTest, JointSettings)
{
    HFnIkJoint joint(knee);
    bool x = false, y = false, z = false;
    ASSERT_TRUE(joint.getDegreesOfFreedom(x, y, z));
    EXPECT_TRUE(x && y && z);
    ASSERT_TRUE(joint.setDegreesOfFreedom(true, false, true));
    ASSERT_TRUE(joint.getDegreesOfFreedom(x, y, z));
    EXPECT_TRUE(x && !y && z);
    // Closing the Y axis through the function set shows as 0 in that axis's own attribute.
    EXPECT_EQ(0, run("getAttr knee.jointTypeY").asInt());

    // The function set takes radians while the attribute reads in degrees, so half of pi becomes
    // 90.
    const double angle[3] = {0.0, 1.5707963267948966, 0.0};
    ASSERT_TRUE(joint.setPreferedAngle(angle));
    EXPECT_DOUBLE_EQ(90.0, run("getAttr knee.preferredAngleY").asFloat());
    double back[3] = {};
    ASSERT_TRUE(joint.getPreferedAngle(back));
    EXPECT_DOUBLE_EQ(angle[1], back[1]);

    const double stiffness[3] = {10, 20, 30};
    const double tooStiff[3] = {10, 200, 30};
    ASSERT_TRUE(joint.setStiffness(stiffness));
    // One component out of range refuses the call, and the 20 set before must still be there.
    EXPECT_FALSE(joint.setStiffness(tooStiff));
    ASSERT_TRUE(joint.getStiffness(back));
    EXPECT_EQ(20.0, back[1]);
    const double range[3] = {0.1, 0.2, 0.3};
    const double strength[3] = {1, 2, 3};
    ASSERT_TRUE(joint.setMaxRotateDamp(range, strength));
    double r[3] = {}, st[3] = {};
    ASSERT_TRUE(joint.getMaxRotateDamp(r, st));
    EXPECT_DOUBLE_EQ(0.3, r[2]);
    EXPECT_EQ(3.0, st[2]);

    // Not in a character yet.
    HString name;
    EXPECT_EQ(HStatus::kNotFound, joint.getSmkJointName(name).statusCode());
    HStatus s;
    HFnIkJoint notJoint(HoxaTestHost::createNode("transform", "plain"), &s);
    EXPECT_FALSE(s);
}

TEST_F(IkTest, HandleOverAChain)
{
    HFnIkHandle handle;
    HStatus s;
    HObject node = handle.create(pathOf(hip), pathOf(ankle), &s);
    ASSERT_TRUE(s);
    EXPECT_TRUE(node.hasFn(HFn::kIkHandle));
    EXPECT_EQ("ikHandle1", handle.name().str());

    HDagPath start;
    ASSERT_TRUE(handle.getStartJoint(start));
    EXPECT_EQ("hip", start.partialPathName().str());
    HDagPath effector;
    ASSERT_TRUE(handle.getEffector(effector));
    // The effector is a sibling of the ankle, under the knee. The handle's joint list below
    // accordingly holds hip and knee but not the end joint.
    EXPECT_EQ("|hip|knee|effector1", effector.fullPathName().str());
    // The end joint drives the effector; the handle sits at the end joint.
    EXPECT_EQ(strings("listConnections effector1.translate"), std::vector<std::string>{"ankle"});
    EXPECT_DOUBLE_EQ(8.0, run("getAttr ikHandle1.translateX").asFloat());
    EXPECT_EQ(strings("ikHandle -q -jl ikHandle1"), (std::vector<std::string>{"hip", "knee"}));

    // This is the solver a new handle has before any is set.
    EXPECT_EQ(HFn::kIkRPsolver, handle.solver().apiType());
    HObject single = HIkSystem::findSolver(HString("ikSCsolver"), &s);
    ASSERT_TRUE(s);
    ASSERT_TRUE(handle.setSolver(single));
    EXPECT_EQ(HFn::kIkSCsolver, handle.solver().apiType());
    // One node per solver.
    EXPECT_EQ(single, HIkSystem::findSolver(HString("ikSCsolver")));
    HIkSystem::findSolver(HString("ikSpringSolver"), &s);
    EXPECT_EQ(HStatus::kNotFound, s.statusCode());
    // A joint is no solver, so it is refused.
    EXPECT_FALSE(handle.setSolver(knee));

    // A chain must run down the hierarchy.
    HFnIkHandle other;
    // Start and end are swapped here, and the hip is not below the ankle.
    other.create(pathOf(ankle), pathOf(hip), &s);
    EXPECT_FALSE(s);
}

TEST_F(IkTest, EffectorsAndCharacterize)
{
    HFnSmkEffector fn;
    HStatus s;
    HObject effector = fn.create(HObject::kNullObj, &s);
    ASSERT_TRUE(s);
    fn.setName(HString("LeftAnkleEff"));
    ASSERT_TRUE(fn.setPivotOffset(HVector(1, 2, 3)));
    HVector offset;
    ASSERT_TRUE(fn.getPivotOffset(offset));
    EXPECT_EQ(2.0, offset.y);
    // 2 is out of range for the reach value, while 0.5 is accepted and read back.
    EXPECT_FALSE(fn.setReachTranslation(2.0));
    ASSERT_TRUE(fn.setReachTranslation(0.5));
    EXPECT_EQ(0.5, fn.reachTranslation());
    // Effectors are drawn with a radius, as joints are.
    EXPECT_EQ(1.0, run("getAttr LeftAnkleEff.radius").asFloat());
    run("setAttr LeftAnkleEff.radius 2.5");
    EXPECT_EQ(2.5, run("getAttr LeftAnkleEff.radius").asFloat());

    HFnSmkEffector auxFn;
    HObject aux = auxFn.create(HObject::kNullObj, &s);
    auxFn.setName(HString("LeftAnkleAux"));
    // The auxiliary is connected to pivots[0] of the main effector and selected before the command
    // runs, since the command works on the selection. It then sets auxEffector, and the main
    // effector lists the auxiliary as its own.
    run("connectAttr LeftAnkleAux.message LeftAnkleEff.pivots[0]; select -r LeftAnkleAux; doActivateFBIKPivot");
    EXPECT_EQ(1, run("getAttr LeftAnkleAux.auxEffector").asInt());
    HObjectArray auxiliaries;
    ASSERT_TRUE(fn.getAuxiliaryEffectors(auxiliaries));
    ASSERT_EQ(1u, auxiliaries.length());
    EXPECT_EQ(aux, auxiliaries[0]);
    // A joint is selected now, which the command must refuse.
    run("select -r hip");
    EXPECT_TRUE(fails("doActivateFBIKPivot"));

    run("createNode transform -n kneeFk");
    // Nodes are paired with character joint names in -sk, -ef and -fk. In -sp each node has nine
    // numbers: translation, rotation in degrees and scale. The knee is second in -sk, so its FK
    // node and stance are found at index 1 below, although kneeFk is the only FK node given.
    EXPECT_EQ(strings("characterize  -sk \"hip Hips,knee LeftLeg,ankle LeftFoot\" -ef \"LeftAnkleEff LeftFoot\" "
                      "-fk \"kneeFk LeftLeg\" -sp \"hip 0 0 0 0 0 0 1 1 1,knee 4 0 0 0 0 90 1 1 1\""),
              std::vector<std::string>{"smkHandle1"});
    // FK nodes and stance poses line up with their skeleton joints.
    EXPECT_EQ(strings("listConnections smkHandle1.fkjoints[1]"), std::vector<std::string>{"kneeFk"});
    // The sixteen values run row by row. Entry 1 is row 0, column 1, where a turn of 90 degrees
    // about Z puts 1, and entry 12 is row 3, column 0, the knee's X translation of 4.
    auto stance = run("getAttr smkHandle1.stancePoseMatrix[1]").asFloatArray();
    ASSERT_EQ(16u, stance.size());
    EXPECT_NEAR(1.0, stance[1], 1e-12); // X turned onto Y
    EXPECT_EQ(4.0, stance[12]);
    EXPECT_EQ(1, run("getAttr LeftAnkleEff.effectorID").asInt());
    // The auxiliary was not named in -ef and keeps -1.
    EXPECT_EQ(-1, run("getAttr LeftAnkleAux.effectorID").asInt());
    EXPECT_EQ(strings("listConnections -type smkHandle -s 0 -d 1 knee.message"),
              std::vector<std::string>{"smkHandle1"});
    EXPECT_EQ(strings("listConnections LeftAnkleEff.message"), std::vector<std::string>{"smkHandle1"});
    HString name;
    // Before characterize a joint answers kNotFound here, as JointSettings checks. Now it gives
    // the name paired with it in -sk.
    ASSERT_TRUE(HFnIkJoint(knee).getSmkJointName(name));
    EXPECT_EQ("LeftLeg", name.str());
    run("setAttr smkHandle1.usingPL55Rig true; setAttr smkHandle1.activate false");
    EXPECT_EQ(0, run("getAttr smkHandle1.activate").asInt());

    EXPECT_EQ(strings(" characterize -attributeFromSMVOduzadod ReachActorLeftAnkle -q smkHandle1"),
              std::vector<std::string>{"reachActorLeftAnkle"});
    // The first query gives the attribute name with a lower-case first letter. For the same input
    // the Mode form gives the text NULL, not an empty result or an error.
    EXPECT_EQ(strings("characterize -attributeFromSMVOduzadodMode ReachActorLeftAnkle -q smkHandle1"),
              std::vector<std::string>{"NULL"});
    // Each of these calls has one bad part: a node that does not exist, an empty skeleton, an
    // effector name that is refused, and a word among the stance numbers.
    EXPECT_TRUE(fails("characterize -sk \"nobody Hips\""));
    EXPECT_TRUE(fails("characterize -sk \"\""));
    EXPECT_TRUE(fails("characterize -sk \"hip Hips\" -ef \"LeftAnkleEff Elbow\""));
    EXPECT_TRUE(fails("characterize -sk \"hip Hips\" -sp \"hip 0 0 zero 0 0 0 1 1 1\""));

    // A character set answers to its function set; another set does not.
    HFnCharacter character(HoxaTestHost::createNode("character", "walker"), &s);
    EXPECT_TRUE(s);
    // A plain object set is not a character, so attaching must fail.
    HFnCharacter notCharacter(HoxaTestHost::createNode("objectSet", "plainSet"), &s);
    EXPECT_FALSE(s);
}
