#include "api/HFnDependencyNode.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPlug.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

using hoxa::HoxaTestHost;

namespace {

// A new surface shape shows at precision 1 until set; the setting keeps
// the short it is given, and a text query reads it back.
TEST(NurbsShapeDisplay, ShadedPrecisionIsAShortOfTheSurfaceShape)
{
    HoxaTestHost::reset();
    HoxaTestHost::setEcho(false);
    HPointArray cvs;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            cvs.append(HPoint(u, v, 0.0));
    HDoubleArray knots;
    knots.append(0.0);
    knots.append(1.0);
    HFnNurbsSurface surface;
    HStatus status;
    surface.create(cvs, knots, knots, 1, 1, HFnNurbsSurface::kOpen, HFnNurbsSurface::kOpen, false, HObject::kNullObj,
                   &status);
    ASSERT_TRUE(status);
    // Without a parent the new transform is returned; the set holds the shape.
    HFnDependencyNode node(surface.object());
    HPlug precision = node.findPlug("curvePrecisionShaded", false, &status);
    ASSERT_TRUE(status);
    short value = 0;
    precision.getValue(value);
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(precision.setValue(static_cast<short>(6)));
    const std::string name = node.name().asChar();
    EXPECT_EQ(HoxaTestHost::getNumber(name + ".curvePrecisionShaded"), 6.0);
    HoxaTestHost::reset();
}

} // namespace
