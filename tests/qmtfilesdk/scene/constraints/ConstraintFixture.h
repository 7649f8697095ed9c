/*
 * Gives each constraint test a manager of its own, created before the body runs and destroyed
 * after it, so nodes and constraints do not carry over from one test to the next. The property and
 * vector checks that several tests need sit beside it.
 */
#pragma once

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

// A manager and a way to make nodes in it.
class ConstraintFixture : public ::testing::Test
{
protected:
    void SetUp() override { mManager = VQmtSdkManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    VQmtNode* Node(const char* name) { return VQmtNode::Create(mManager, name); }

    // Validity is tested first, so a property that was not found yields false and its flags are
    // not read.
    static bool HasAnimatedFlags(const VQmtProperty& property)
    {
        return property.IsValid() && property.GetFlag(QmtPropertyFlags::eAnimatable) &&
               property.GetFlag(QmtPropertyFlags::eAnimated);
    }

    VQmtSdkManager* mManager = nullptr;
};

// Evaluates value once, and being a macro it reports a failure at the line of the test that used
// it.
#define EXPECT_VECTOR4(x, y, z, w, value)                                                                              \
    do {                                                                                                               \
        const VQmtVector4 v_ = (value);                                                                                \
        EXPECT_DOUBLE_EQ(x, v_[0]);                                                                                    \
        EXPECT_DOUBLE_EQ(y, v_[1]);                                                                                    \
        EXPECT_DOUBLE_EQ(z, v_[2]);                                                                                    \
        EXPECT_DOUBLE_EQ(w, v_[3]);                                                                                    \
    } while (0)
