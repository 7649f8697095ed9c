#pragma once

#include "ObjectTestClasses.h"

#include <gtest/gtest.h>

// A manager with the test object classes registered.
namespace {

class ObjectTest : public ::testing::Test
{
protected:
    ObjectTest() : mManager(MakeManagerWithTestClasses()) {}

    TestThing* MakeThing(const char* name) { return TestThing::Create(mManager.get(), name); }

    ManagerPtr mManager;
};

} // namespace
