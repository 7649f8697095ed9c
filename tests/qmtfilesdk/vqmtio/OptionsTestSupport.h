#pragma once

#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtIOSettings.h"

#include <gtest/gtest.h>

#include <string>

// A manager and a fresh option tree of its own for each test.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        ASSERT_NE(manager, nullptr);
        settings = VQmtIOSettings::Create(manager, "IOSRoot");
        ASSERT_NE(settings, nullptr);
    }

    void TearDown() override
    {
        if (settings != nullptr)
            settings->Destroy();
        if (manager != nullptr)
            manager->Destroy();
    }

    // A second tree of the same manager.
    VQmtIOSettings* NewTree()
    {
        VQmtIOSettings* tree = VQmtIOSettings::Create(manager, "IOSRoot");
        return tree;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtIOSettings* settings = nullptr;
};

// The whole start-up fill: common import and export options, the two
// Motion_Base groups, then the fill function of every reader and writer
// that the tree's manager has registered.
void FillWholeTree(VQmtIOSettings& settings);

// A file name in the test's temporary folder.
std::string TempPath(const char* name);
