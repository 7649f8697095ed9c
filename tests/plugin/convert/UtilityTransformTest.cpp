/*
 * Checks unit conversion and the passage of transforms between the host and the format's matrices.
 * The unit tests switch the host's UI unit and compare ratios and codes exactly against tables.
 * The transform tests pose nodes through channels, read a matrix with the utility, write it to
 * another or a reset node, and compare with the world matrix that the host computes itself. Host
 * angles are in radians, while the utility's angle triples are in degrees. World mode has to
 * account for parents, pivots and joint settings, whereas local mode deals in plain translation,
 * rotation and scale.
 */
#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HDistance.h"
#include "api/HFnTransform.h"
#include "api/HTime.h"
#include "base/math/VPLRotationOrder.h"
#include "convert/QmtHoxaUtility.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

HFnTransform TransformOf(const char* name)
{
    return HFnTransform(HoxaTestHost::node(name));
}

void SetFrom(const char* name, const VQmtMatrix& matrix, bool world)
{
    HFnTransform transform(HoxaTestHost::node(name));
    QmtHoxaUtility::SetHFnTransformNode(transform, matrix, world);
}

// Takes the world matrix from the host's own evaluation, including the node's own transform. It
// does not pass through the utility under test, so it can serve as the reference.
HMatrix WorldOf(const char* name)
{
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node(name), path);
    return path.inclusiveMatrix();
}

// Compares element by element with a tolerance, since decomposing and recomposing a matrix rounds;
// a failure names the row and column.
void ExpectSameMatrix(const HMatrix& a, const HMatrix& b, double tolerance)
{
    for (unsigned int r = 0; r < 4; ++r)
        for (unsigned int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "row " << r << " column " << c;
}

TEST_F(PluginTest, EveryHostLengthUnitGivesItsSystemUnitAndScale)
{
    struct Case
    {
        HDistance::Unit host;
        double ratio;
        QmtHoxaUtility::ESysUnits code;
        double systemScale;
    };
    // Ratio and system scale are separate columns because they are not the same doubles for yards
    // and miles, and the comparisons below are exact.
    const Case cases[] = {
        {HDistance::kInches, 2.54, QmtHoxaUtility::eSysUnitInches, 2.54},
        {HDistance::kFeet, 30.48, QmtHoxaUtility::eSysUnitFeet, 30.48},
        {HDistance::kYards, 91.44000000000001, QmtHoxaUtility::eSysUnitYards, 91.44},
        {HDistance::kMiles, 160934.40000000002, QmtHoxaUtility::eSysUnitMiles, 160934.4},
        {HDistance::kMillimeters, 0.1, QmtHoxaUtility::eSysUnitMillimeters, 0.1},
        {HDistance::kCentimeters, 1.0, QmtHoxaUtility::eSysUnitCentimeters, 1.0},
        {HDistance::kKilometers, 100000.0, QmtHoxaUtility::eSysUnitKilometers, 100000.0},
        {HDistance::kMeters, 100.0, QmtHoxaUtility::eSysUnitMeters, 100.0},
    };
    for (const Case& c : cases) {
        // The UI unit is host-wide state that the three calls below read implicitly, so it must be
        // set before them in each round.
        ASSERT_TRUE(HDistance::setUIUnit(c.host));
        EXPECT_EQ(QmtHoxaUtility::DistanceUnitRatio(), c.ratio) << c.host;
        EXPECT_EQ(QmtHoxaUtility::GetSystemUnitInfo(), c.code) << c.host;
        EXPECT_EQ(QmtHoxaUtility::GetSystemScale(QmtHoxaUtility::GetSystemUnitInfo()), c.systemScale) << c.host;
    }
    // Confirms that the two yard literals really are different doubles; if they were equal, the
    // table could not tell the two functions apart.
    EXPECT_NE(91.44000000000001, 91.44);
    // These codes give 1.0, the same as centimetres, so the scale alone does not reveal whether a
    // code was recognised.
    EXPECT_EQ(QmtHoxaUtility::GetSystemScale(0), 1.0);
    EXPECT_EQ(QmtHoxaUtility::GetSystemScale(-3), 1.0);
    EXPECT_EQ(QmtHoxaUtility::GetSystemScale(9), 1.0);
}

TEST_F(PluginTest, EveryHostTimeUnitGivesItsRateAndFrameRateCode)
{
    struct Case
    {
        HTime::Unit host;
        double perSecond;
        int code;
    };
    // Rates are units per second, so an hour gives 1/3600 and film gives 24. The last two rows
    // return the same rate as seconds, 1.0, and differ from it by code alone: 0 against 3.
    const Case cases[] = {
        {HTime::kHours, 1.0 / 3600.0, 1},
        {HTime::kMinutes, 1.0 / 60.0, 2},
        {HTime::kSeconds, 1.0, 3},
        {HTime::kMilliseconds, 1000.0, 4},
        {HTime::kGames, 15.0, 5},
        {HTime::kFilm, 24.0, 6},
        {HTime::kPALFrame, 25.0, 7},
        {HTime::kNTSCFrame, 30.0, 8},
        {HTime::kShowScan, 48.0, 9},
        {HTime::kPALField, 50.0, 10},
        {HTime::kNTSCField, 60.0, 11},
        // Rates the format has no code for.
        {HTime::k120FPS, 1.0, 0},
        {HTime::k2FPS, 1.0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HTime::setUIUnit(c.host)) << c.host;
        EXPECT_EQ(QmtHoxaUtility::TimeUnitRatio(), c.perSecond) << c.host;
        EXPECT_EQ(QmtHoxaUtility::GetSystemFrameRate(), c.code) << c.host;
    }
}

TEST_F(PluginTest, AngleTriplesAreDegreesOnTheFormatSide)
{
    HoxaTestHost::createNode("joint", "elbow");
    HoxaTestHost::createNode("transform", "box");
    // A nonzero start value shows that the call below writes the zero components too, not just the
    // 90 degrees on X.
    HoxaTestHost::setValue("box.rotateAxisY", 0.25);

    HPoint angles;
    QmtHoxaUtility::SetRotateAxis(TransformOf("box"), HPoint(90.0, 0.0, 0.0));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("box.rotateAxisX"), 1.5707963267948966);
    EXPECT_EQ(HoxaTestHost::getNumber("box.rotateAxisY"), 0.0);
    QmtHoxaUtility::GetRotateAxis(TransformOf("box"), angles);
    EXPECT_DOUBLE_EQ(angles.x, 90.0);

    // Degrees go in and radians are stored: -45 becomes -pi/4. Reading back gives degrees again,
    // within rounding.
    QmtHoxaUtility::SetJointOrient(TransformOf("elbow"), HPoint(0.0, -45.0, 30.0));
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("elbow.jointOrientY"), -M_PI / 4.0);
    QmtHoxaUtility::GetJointOrient(TransformOf("elbow"), angles);
    EXPECT_NEAR(angles.y, -45.0, 1e-12);
    EXPECT_NEAR(angles.z, 30.0, 1e-12);

    // A plain transform has neither joint orientation nor pre-rotation.
    angles = HPoint(5.0, 5.0, 5.0);
    // The output was filled with 5s beforehand, so zeros prove that the call clears it when there
    // is nothing to read.
    QmtHoxaUtility::GetJointOrient(TransformOf("box"), angles);
    EXPECT_EQ(angles.x, 0.0);
    EXPECT_EQ(angles.y, 0.0);
    EXPECT_EQ(angles.z, 0.0);
    // Pre-rotation stands in for the joint orientation where that is missing.
    HoxaTestHost::addAttributes("box", "preRotationY/pry:double");
    // Just the Y component is given to the node. The missing X has to read as 0, while pi/2 on Y
    // comes back as 90 degrees.
    HoxaTestHost::setValue("box.preRotationY", M_PI / 2.0);
    QmtHoxaUtility::GetJointOrient(TransformOf("box"), angles);
    EXPECT_EQ(angles.x, 0.0);
    EXPECT_DOUBLE_EQ(angles.y, 90.0);
}

TEST_F(PluginTest, LocalMatrixHoldsTranslationRotationAndScaleOnly)
{
    HoxaTestHost::createNode("transform", "box");
    // The second letter of the channel name supplies the value: 'x' - 'w' is 1, 'y' gives 2 and
    // 'z' gives 3.
    for (const char* channel : {"tx", "ty", "tz"})
        HoxaTestHost::setValue(std::string("box.") + channel, channel[1] - 'w'); // 1, 2, 3
    for (const char* channel : {"sx", "sy", "sz"})
        HoxaTestHost::setValue(std::string("box.") + channel, 2.0);
    HoxaTestHost::setValue("box.rotatePivotX", 7.0);

    VQmtMatrix matrix;
    QmtHoxaUtility::GetHFnTransformNode(TransformOf("box"), matrix, false);
    // Translation occupies elements 12 to 14. No rotation is set, so the scale of 2 stands unmixed
    // on the diagonal at 0, 5 and 10.
    const double* m = matrix.Raw();
    EXPECT_DOUBLE_EQ(m[12], 1.0);
    EXPECT_DOUBLE_EQ(m[13], 2.0);
    EXPECT_DOUBLE_EQ(m[14], 3.0);
    EXPECT_DOUBLE_EQ(m[15], 1.0);
    EXPECT_DOUBLE_EQ(m[0], 2.0);
    EXPECT_DOUBLE_EQ(m[5], 2.0);
    EXPECT_DOUBLE_EQ(m[10], 2.0);

    // World mode on a function set without a node leaves the matrix alone.
    VQmtMatrix untouched = matrix;
    QmtHoxaUtility::GetHFnTransformNode(HFnTransform(), untouched, true);
    EXPECT_EQ(std::memcmp(untouched.Raw(), matrix.Raw(), 16 * sizeof(double)), 0);
}

TEST_F(PluginTest, MatrixAttributesAreWrittenAndReadThroughScripts)
{
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("joint", "knee", "group");
    // Sixteen different values from -3.25 to 4.25 in steps of 0.5. A swapped or transposed element
    // would show, and binary doubles hold them exactly, so equality can be strict if the script
    // text keeps full precision.
    double values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = i * 0.5 - 3.25;
    QmtHoxaUtility::SetPlugMatrix(HoxaTestHost::plug("knee.bindPose"), values, false);
    double back[16] = {};
    QmtHoxaUtility::GetPlugMatrix(HoxaTestHost::plug("knee.bindPose"), back, false);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], values[i]) << i;

    // A null destination runs nothing; a plug that is no matrix keeps values.
    HoxaTestHost::clearExecutedScripts();
    QmtHoxaUtility::GetPlugMatrix(HoxaTestHost::plug("knee.bindPose"), nullptr, true);
    // The script record was cleared just before the call, so an empty list means that this call
    // ran none.
    EXPECT_TRUE(HoxaTestHost::executedTexts().empty());
    // The radius is a plain number. The array still holds the earlier matrix, so element 3 must
    // remain 3 x 0.5 - 3.25 = -1.75.
    QmtHoxaUtility::GetPlugMatrix(HoxaTestHost::plug("knee.radius"), back, true);
    EXPECT_EQ(back[3], values[3]);
}

// Channels of a transform that make its world matrix depend on every part
// of the host's transform (without shear, which a transform cannot hold): pivots, pivot translations, rotate axis, joint
// orientation and a rotation order of ZXY, under a moved parent.
void PoseChain()
{
    HoxaTestHost::createNode("transform", "base");
    HoxaTestHost::createNode("joint", "arm", "base");
    // The base is scaled by 1.5 on each axis on purpose: uneven scale above a rotated child would
    // shear the world matrix, and no set of channels could then reproduce it. Angles are in
    // radians, and rotate order 2 is the host's number for ZXY.
    const struct
    {
        const char* plug;
        double value;
    } values[] = {
        {"base.tx", 4.0},         {"base.ry", 0.7},  {"base.sx", 1.5},   {"base.sy", 1.5},   {"base.sz", 1.5},
        {"arm.tx", 1.0},          {"arm.ty", -2.0},  {"arm.tz", 0.5},    {"arm.rx", 0.3},    {"arm.ry", -1.1},
        {"arm.rz", 2.0},          {"arm.sx", 1.2},   {"arm.sy", 0.8},    {"arm.sz", 2.5},    {"arm.rpx", 0.4},
        {"arm.rpy", 1.5},         {"arm.rpz", -0.7}, {"arm.rptx", 0.2},  {"arm.rpty", -0.1}, {"arm.spx", -1.0},
        {"arm.spy", 0.6},         {"arm.spz", 0.9},  {"arm.sptx", 0.05}, {"arm.sptz", -0.3}, {"arm.rax", 0.25},
        {"arm.ray", -0.5},        {"arm.raz", 0.9},  {"arm.jox", -0.4},  {"arm.joy", 0.35},  {"arm.joz", 1.2},
        {"arm.rotateOrder", 2.0},
    };
    for (const auto& v : values)
        HoxaTestHost::setValue(v.plug, v.value);
}

TEST_F(PluginTest, WorldMatrixReadBackSetsTheSameWorldMatrix)
{
    PoseChain();
    VQmtMatrix world;
    QmtHoxaUtility::GetHFnTransformNode(TransformOf("arm"), world, true);
    const HMatrix expected = WorldOf("arm");

    // A fresh transform without pivots takes the matrix as it is.
    HoxaTestHost::createNode("transform", "fresh");
    // The node has no parent, so its own channels have to hold the entire pose, including what the
    // base and the arm's pivots contributed.
    SetFrom("fresh", world, true);
    ExpectSameMatrix(WorldOf("fresh"), expected, 1e-9);

    // A fresh transform under the same parent, with the same pivots,
    // rotate axis, joint orientation and order, and other channels.
    HoxaTestHost::createNode("joint", "copy", "base");
    for (const char* channel : {"rpx", "rpy", "rpz", "rptx", "rpty", "spx", "spy", "spz", "sptx", "sptz", "rax", "ray",
                                "raz", "jox", "joy", "joz", "rotateOrder"})
        HoxaTestHost::setValue(std::string("copy.") + channel, HoxaTestHost::getNumber(std::string("arm.") + channel));
    // Wrong values are put in first, so that a channel the call fails to write shows up in the
    // comparison.
    HoxaTestHost::setValue("copy.tx", 9.0);
    HoxaTestHost::setValue("copy.rz", 0.1);
    SetFrom("copy", world, true);
    ExpectSameMatrix(WorldOf("copy"), expected, 1e-9);
    EXPECT_EQ(HoxaTestHost::getNumber("copy.rotateOrder"), 2.0);
    EXPECT_EQ(QmtHoxaUtility::GetRotationOrder(TransformOf("copy")), eEULER_ZXY);
    EXPECT_EQ(QmtHoxaUtility::GetRotationOrder(TransformOf("fresh")), eEULER_XYZ);
    // Looks at the channel as well as the matrix: the arm's Z scale of 2.5 has to be recovered as
    // such once the parent's 1.5 is divided out.
    EXPECT_NEAR(HoxaTestHost::getNumber("copy.sz"), 2.5, 1e-9);

    // Local mode writes the decomposed channels of a plain matrix.
    VQmtMatrix local;
    QmtHoxaUtility::GetHFnTransformNode(TransformOf("base"), local, false);
    HoxaTestHost::createNode("transform", "twin", "base");
    HoxaTestHost::setValue("twin.rpx", 3.0);
    // The twin has a parent and a pivot, and local mode must let neither alter the channels. They
    // should equal those of the base, whose local matrix was passed in.
    SetFrom("twin", local, false);
    for (const char* channel : {"tx", "ty", "tz", "rx", "ry", "rz", "sx", "sy", "sz"})
        EXPECT_NEAR(HoxaTestHost::getNumber(std::string("twin.") + channel),
                    HoxaTestHost::getNumber(std::string("base.") + channel), 1e-12)
            << channel;
}

TEST_F(PluginTest, CompensatedJointTakesItsScaleFromTheParentScale)
{
    HoxaTestHost::createNode("joint", "hip");
    HoxaTestHost::createNode("joint", "knee", "hip");
    // This link lets the knee cancel the hip's scale, so the hip's 2 does not enlarge the knee's
    // own axes. The knee's world Y scale is then 1.5. Dividing out the parent alone would leave
    // 0.75, which has to be multiplied by 2 again to give the channel value.
    HoxaTestHost::connect("hip.scale", "knee.inverseScale");
    for (const char* channel : {"hip.sx", "hip.sy", "hip.sz"})
        HoxaTestHost::setValue(channel, 2.0);
    HoxaTestHost::setValue("hip.ry", 0.5);
    HoxaTestHost::setValue("knee.tx", 3.0);
    HoxaTestHost::setValue("knee.rz", 0.2);
    HoxaTestHost::setValue("knee.sy", 1.5);
    VQmtMatrix world;
    QmtHoxaUtility::GetHFnTransformNode(TransformOf("knee"), world, true);
    const HMatrix expected = WorldOf("knee");

    // The channels go back to neutral values after the matrix was captured, so what is checked
    // below can come from the matrix alone.
    HoxaTestHost::setValue("knee.tx", 0.0);
    HoxaTestHost::setValue("knee.rz", 0.0);
    HoxaTestHost::setValue("knee.sy", 1.0);
    SetFrom("knee", world, true);
    EXPECT_NEAR(HoxaTestHost::getNumber("knee.sy"), 1.5, 1e-9);
    EXPECT_NEAR(HoxaTestHost::getNumber("knee.rz"), 0.2, 1e-9);
    ExpectSameMatrix(WorldOf("knee"), expected, 1e-9);
}

} // namespace
