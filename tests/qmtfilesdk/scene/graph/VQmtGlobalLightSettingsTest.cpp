/*
 * Checks the ambient light, fog and shadow settings, which need neither a manager nor a scene. The
 * fog start and end limit each other, so the result of one setter depends on the value the other
 * has at that time. Shadow planes are held in a list that is read by index, copied on assignment
 * and emptied on restore.
 */
#include "scene/graph/VQmtGlobalLightSettings.h"

#include <gtest/gtest.h>

TEST(VQmtGlobalLightSettings, Defaults)
{
    VQmtGlobalLightSettings s;
    EXPECT_TRUE(s.GetAmbientColor() == VQmtColor(0.4, 0.4, 0.4, 0.0));
    EXPECT_FALSE(s.GetFogEnable());
    EXPECT_TRUE(s.GetFogColor() == VQmtColor(1.0, 1.0, 1.0, 0.0));
    EXPECT_EQ(0, s.GetFogMode());
    EXPECT_DOUBLE_EQ(0.3, s.GetFogStart());
    EXPECT_DOUBLE_EQ(1000.0, s.GetFogEnd());
    EXPECT_DOUBLE_EQ(0.002, s.GetFogDensity());
    EXPECT_FALSE(s.GetShadowEnable());
    EXPECT_DOUBLE_EQ(0.0, s.GetShadowIntensity());
    EXPECT_EQ(0, s.GetShadowPlaneCount());

    // A plane built without arguments is enabled, lies at the origin and faces along +Y.
    const VQmtGlobalLightSettings::VQmtShadowPlane plane;
    EXPECT_TRUE(plane.mEnable);
    EXPECT_DOUBLE_EQ(0.0, plane.mOrigin[0] + plane.mOrigin[1] + plane.mOrigin[2]);
    EXPECT_DOUBLE_EQ(0.0, plane.mNormal[0]);
    EXPECT_DOUBLE_EQ(1.0, plane.mNormal[1]);
    EXPECT_DOUBLE_EQ(0.0, plane.mNormal[2]);
}

TEST(VQmtGlobalLightSettings, SettersClampFogRangeAndShadowIntensity)
{
    // Pointers to the setter and the getter let one loop run the same check over different
    // settings.
    struct Case
    {
        const char* what;
        void (VQmtGlobalLightSettings::*set)(double);
        double (VQmtGlobalLightSettings::*get)() const;
        double in;
        double out;
    };
    // The limits follow from the defaults, start 0.3 and end 1000: a start of 2000 is cut to 1000
    // and an end of 0.1 is raised to 0.3. Intensity is held between 0 and 300, while density takes
    // even -3 as given.
    const Case cases[] = {
        {"start above end", &VQmtGlobalLightSettings::SetFogStart, &VQmtGlobalLightSettings::GetFogStart, 2000, 1000},
        {"negative start", &VQmtGlobalLightSettings::SetFogStart, &VQmtGlobalLightSettings::GetFogStart, -5, 0},
        {"start in range", &VQmtGlobalLightSettings::SetFogStart, &VQmtGlobalLightSettings::GetFogStart, 12, 12},
        {"end below start", &VQmtGlobalLightSettings::SetFogEnd, &VQmtGlobalLightSettings::GetFogEnd, 0.1, 0.3},
        {"end above start", &VQmtGlobalLightSettings::SetFogEnd, &VQmtGlobalLightSettings::GetFogEnd, 50, 50},
        {"intensity too high", &VQmtGlobalLightSettings::SetShadowIntensity,
         &VQmtGlobalLightSettings::GetShadowIntensity, 500, 300},
        {"negative intensity", &VQmtGlobalLightSettings::SetShadowIntensity,
         &VQmtGlobalLightSettings::GetShadowIntensity, -1, 0},
        {"density unclamped", &VQmtGlobalLightSettings::SetFogDensity, &VQmtGlobalLightSettings::GetFogDensity, -3, -3},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the limits at their defaults. With a shared one, the
        // start of 12 from the third row would turn the end of 0.1 into 12 instead of 0.3.
        VQmtGlobalLightSettings s;
        (s.*c.set)(c.in);
        EXPECT_DOUBLE_EQ(c.out, (s.*c.get)()) << c.what;
    }
}

TEST(VQmtGlobalLightSettings, PlanesRestoreAndAssignment)
{
    VQmtGlobalLightSettings s;
    VQmtGlobalLightSettings::VQmtShadowPlane plane;
    // Differs from the default plane added after it, so the reads below show that index 0 is the
    // first one added.
    plane.mEnable = false;
    plane.mOrigin = VQmtVector4(1, 2, 3);
    s.AddShadowPlane(plane);
    s.AddShadowPlane(VQmtGlobalLightSettings::VQmtShadowPlane());
    ASSERT_EQ(2, s.GetShadowPlaneCount());
    ASSERT_NE(nullptr, s.GetShadowPlane(0));
    EXPECT_FALSE(s.GetShadowPlane(0)->mEnable);
    EXPECT_DOUBLE_EQ(3.0, s.GetShadowPlane(0)->mOrigin[2]);
    // Both sides of the range are tried: with two planes, the indexes 0 and 1 are valid, and -1
    // and 2 give null.
    EXPECT_EQ(nullptr, s.GetShadowPlane(-1));
    EXPECT_EQ(nullptr, s.GetShadowPlane(2));

    VQmtGlobalLightSettings other;
    // Neither value is clamped here: 5 is above the default start of 0.3, and 4 is below the new
    // end of 5.
    s.SetFogEnd(5.0);
    s.SetFogStart(4.0);
    other = s;
    EXPECT_DOUBLE_EQ(4.0, other.GetFogStart());
    EXPECT_DOUBLE_EQ(5.0, other.GetFogEnd());
    ASSERT_EQ(2, other.GetShadowPlaneCount());
    EXPECT_DOUBLE_EQ(2.0, other.GetShadowPlane(0)->mOrigin[1]);
    // The copy has planes of its own, so a pointer got from one object does not refer to the
    // other's list.
    EXPECT_NE(s.GetShadowPlane(0), other.GetShadowPlane(0));

    s.SetShadowIntensity(20);
    s.SetFogEnable(true);
    s.RestoreDefaultSettings();
    EXPECT_EQ(0, s.GetShadowPlaneCount());
    // The list is empty after the restore, so even index 0 is out of range. That error has the ID
    // 0, which is why the message is checked too.
    EXPECT_EQ(nullptr, s.GetShadowPlane(0));
    EXPECT_EQ(0, s.GetLastErrorID());
    EXPECT_STREQ("Index out of range.", s.GetLastErrorString());
    EXPECT_DOUBLE_EQ(0.0, s.GetShadowIntensity());
    EXPECT_FALSE(s.GetFogEnable());
    EXPECT_DOUBLE_EQ(0.3, s.GetFogStart());
}
