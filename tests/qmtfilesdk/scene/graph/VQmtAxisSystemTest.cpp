/*
 * Checks how an axis system is described, built and compared, and the matrix that carries points
 * from one system to another. The file-local helpers turn a system into a plain list of six
 * numbers and a conversion into a single converted point, so the tests can compare against values
 * written by hand.
 */
#include "scene/graph/VQmtAxisSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The six numbers are three pairs of axis index and sign, for up, front and the remaining axis.
// Z-up, for instance, reads {2, 1, 1, -1, 0, 1}: up is +Z, front is -Y and the third axis is +X.
std::vector<int> Fields(const VQmtAxisSystem& a)
{
    int f[6];
    a.GetFields(f);
    return std::vector<int>(f, f + 6);
}

VQmtVector4 Convert(const VQmtAxisSystem& from, const VQmtAxisSystem& to, const VQmtVector4& p)
{
    VQmtMatrix m;
    // GetConversionMatrix does not write the fourth column, so it has to be valid before a point
    // is multiplied by the matrix.
    m.SetIdentity();
    to.GetConversionMatrix(from, m);
    return m.MultNormalize(p);
}

void ExpectPoint(const VQmtVector4& expected, const VQmtVector4& actual)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(expected[i], actual[i]) << "component " << i;
}

} // namespace

TEST(VQmtAxisSystem, PresetsHoldTheirAxesAndSigns)
{
    struct Case
    {
        int preset;
        std::vector<int> fields;
        VQmtAxisSystem::eCoorSystem handedness;
    };
    // Presets 5 and 6 differ from the right-handed Y-up ones only in the last sign, which is what
    // makes them left-handed. The row for -1 expects the right-handed Y-up fields.
    const Case cases[] = {
        {0, {2, 1, 1, -1, 0, 1}, VQmtAxisSystem::RightHanded}, {1, {1, 1, 2, 1, 0, 1}, VQmtAxisSystem::RightHanded},
        {2, {2, 1, 1, -1, 0, 1}, VQmtAxisSystem::RightHanded}, {3, {1, 1, 2, 1, 0, 1}, VQmtAxisSystem::RightHanded},
        {4, {1, 1, 2, 1, 0, 1}, VQmtAxisSystem::RightHanded},  {5, {1, 1, 2, 1, 0, -1}, VQmtAxisSystem::LeftHanded},
        {6, {1, 1, 2, 1, 0, -1}, VQmtAxisSystem::LeftHanded},  {7, {1, 1, 2, 1, 0, 1}, VQmtAxisSystem::RightHanded},
        {-1, {1, 1, 2, 1, 0, 1}, VQmtAxisSystem::RightHanded},
    };
    for (const Case& c : cases) {
        const VQmtAxisSystem a(static_cast<VQmtAxisSystem::ePreDefinedAxisSystem>(c.preset));
        EXPECT_EQ(c.fields, Fields(a)) << "preset " << c.preset;
        EXPECT_EQ(c.handedness, a.GetCoorSystem()) << "preset " << c.preset;
    }
    EXPECT_TRUE(VQmtAxisSystem(VQmtAxisSystem::ePoseturner) == VQmtAxisSystem::Poseturner);
    EXPECT_TRUE(VQmtAxisSystem(VQmtAxisSystem::eHoxaZUp) == VQmtAxisSystem::HoxaZUp);
    EXPECT_TRUE(VQmtAxisSystem::HoxaZUp != VQmtAxisSystem::HoxaYUp);
    EXPECT_EQ(VQmtAxisSystem::LeftHanded, VQmtAxisSystem::DirectX.GetCoorSystem());

    int sign = 0;
    EXPECT_EQ(VQmtAxisSystem::ZAxis, VQmtAxisSystem::HoxaZUp.GetUpVector(sign));
    EXPECT_EQ(1, sign);
}

TEST(VQmtAxisSystem, BuildsEveryUpFrontAndHandedness)
{
    // The sign of each argument becomes the sign of its axis. With X as up, Y and Z are left for
    // the front, and the value 2 takes the second of them, Z.
    const VQmtAxisSystem xUpOddNeg(VQmtAxisSystem::eUpVector(-1), VQmtAxisSystem::eFrontVector(-2),
                                   VQmtAxisSystem::LeftHanded);
    // Up -X, front -Z: (X, Z) has odd parity, so right-handed coord sign is
    // (-1)(-1)(-1) = -1 and left-handed is +1.
    EXPECT_EQ((std::vector<int>{0, -1, 2, -1, 1, 1}), Fields(xUpOddNeg));
    EXPECT_EQ(VQmtAxisSystem::LeftHanded, xUpOddNeg.GetCoorSystem());
    int sign = 0;
    EXPECT_EQ(VQmtAxisSystem::XAxis, xUpOddNeg.GetUpVector(sign));
    EXPECT_EQ(-1, sign);

    // Values outside the enumerations fall back to the default axes.
    const VQmtAxisSystem bad(VQmtAxisSystem::eUpVector(4), VQmtAxisSystem::eFrontVector(0),
                             VQmtAxisSystem::eCoorSystem(5));
    EXPECT_TRUE(bad == VQmtAxisSystem::Poseturner);
    const VQmtAxisSystem badFront(VQmtAxisSystem::eUpVector(1), VQmtAxisSystem::eFrontVector(3),
                                  VQmtAxisSystem::RightHanded);
    // One bad value is enough to drop the whole request: the valid up axis X is not kept.
    EXPECT_TRUE(badFront == VQmtAxisSystem::Poseturner);
}

TEST(VQmtAxisSystem, ConversionMatrixCarriesPointsBetweenSystems)
{
    ExpectPoint(VQmtVector4(1, -3, 2), Convert(VQmtAxisSystem::HoxaYUp, VQmtAxisSystem::HoxaZUp, VQmtVector4(1, 2, 3)));
    // This is the inverse of the mapping above, which takes (x, y, z) to (x, -z, y). The way back
    // gives (x, z, -y), so (1, 2, 3) becomes (1, 3, -2).
    ExpectPoint(VQmtVector4(1, 3, -2), Convert(VQmtAxisSystem::HoxaZUp, VQmtAxisSystem::HoxaYUp, VQmtVector4(1, 2, 3)));
    ExpectPoint(VQmtVector4(-1, 2, 3), Convert(VQmtAxisSystem::OpenGL, VQmtAxisSystem::DirectX, VQmtVector4(1, 2, 3)));

    // Filling the matrix with 7 shows which cells the call writes. Even between equal systems it
    // has to write an identity into the first three columns.
    VQmtMatrix same;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            same.Set(i, j, 7.0);
    VQmtAxisSystem::Lightwave.GetConversionMatrix(VQmtAxisSystem::Lightwave, same);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(i == j ? 1.0 : 0.0, same.Get(i, j)) << i << "," << j;
    // The fourth column is the caller's.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(7.0, same.Get(i, 3));
}

TEST(VQmtAxisSystem, SetFieldsRejectsWhatIsNotAnAxisSystem)
{
    // The object starts as Y-up, so a successful change to Z-up can be seen.
    VQmtAxisSystem a(VQmtAxisSystem::eHoxaYUp);
    const int zUp[6] = {2, 1, 1, -1, 0, 1};
    EXPECT_TRUE(a.SetFields(zUp));
    EXPECT_TRUE(a == VQmtAxisSystem::HoxaZUp);

    const int invalid[][6] = {
        {3, 1, 1, 1, 0, 1},  // axis out of range
        {-1, 1, 1, 1, 0, 1}, // negative axis
        {1, 1, 1, 1, 0, 1},  // repeated axis
        {1, 0, 2, 1, 0, 1},  // zero sign
        {1, 1, 2, 2, 0, 1},  // sign other than +-1
    };
    for (const auto& f : invalid) {
        EXPECT_FALSE(a.SetFields(f));
        // A rejected array must leave the object as it was, so the fields have to be checked
        // before any of them is stored.
        EXPECT_TRUE(a == VQmtAxisSystem::HoxaZUp);
    }
}
