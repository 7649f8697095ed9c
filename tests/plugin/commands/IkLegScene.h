#pragma once

#include "api/HDagPath.h"
#include "api/HFnIkHandle.h"
#include "api/HStatus.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

// The IK leg that the round trips of whole scenes build, and what its
// import adds.
namespace commandtest {

inline HDagPath PathTo(const std::string& name)
{
    HDagPath path;
    HDagPath::getAPathTo(hoxa::HoxaTestHost::node(name), path);
    return path;
}

// A leg of three joints, "hip" 4 up, "knee" 2 below it and kneeForward
// along Z (its joint orient about X kneeOrientX when not 0), "ankle" 2 below
// the knee, with an IK handle "legHandle" from the hip to the ankle.
inline void BuildIkLeg(double kneeForward, double kneeOrientX = 0.0)
{
    hoxa::HoxaTestHost::createNode("joint", "hip");
    hoxa::HoxaTestHost::setValue("hip.translateY", 4.0);
    hoxa::HoxaTestHost::createNode("joint", "knee", "hip");
    hoxa::HoxaTestHost::setValue("knee.translateY", -2.0);
    hoxa::HoxaTestHost::setValue("knee.translateZ", kneeForward);
    if (kneeOrientX != 0.0)
        hoxa::HoxaTestHost::setValue("knee.jointOrientX", kneeOrientX);
    hoxa::HoxaTestHost::createNode("joint", "ankle", "knee");
    hoxa::HoxaTestHost::setValue("ankle.translateY", -2.0);
    HFnIkHandle handle;
    HStatus status;
    handle.create(PathTo("hip"), PathTo("ankle"), &status);
    ASSERT_TRUE(status);
    handle.setName("legHandle");
}

// A difference of the comparison that the import adds to the leg: the
// rebuilt IK handle holds its twist and blend in curves of one key.
inline bool IsIkHandleHeldInKeys(const std::string& difference)
{
    static const std::string kHeldInKeys[] = {
        "only in second: |legHandle.twist keyed over time", "only in second: |legHandle.twist key 0 0",
        "only in second: |legHandle.twist keys 1",          "only in second: |legHandle.ikBlend keyed over time",
        "only in second: |legHandle.ikBlend key 0 1",       "only in second: |legHandle.ikBlend keys 1"};
    return std::find(std::begin(kHeldInKeys), std::end(kHeldInKeys), difference) != std::end(kHeldInKeys);
}

} // namespace commandtest
