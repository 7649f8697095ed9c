#pragma once

#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

// Every host test starts from a fresh, quiet scene.
class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hoxa::HoxaTestHost::reset();
        hoxa::HoxaTestHost::setEcho(false);
    }
    void TearDown() override { hoxa::HoxaTestHost::reset(); }
};
