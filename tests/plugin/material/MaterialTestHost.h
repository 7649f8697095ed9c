/*
 * Prepares the base plug-in host first, then takes the plug-in's own manager and creates a scene
 * in it, so that the shading tests and the converters work on the same objects.
 */
#pragma once

// A plug-in host with a format scene of the plug-in's manager, for the
// shading conversions.

#include "../PluginTestHost.h"

#include "api/HFnStringArrayData.h"
#include "api/HStringArray.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/graph/VQmtScene.h"

#include <string>
#include <vector>

namespace materialtest {

class MaterialTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        ASSERT_NE(mManager, nullptr);
        mScene = VQmtScene::Create(mManager, "scene");
        ASSERT_NE(mScene, nullptr);
    }
    void TearDown() override { PluginTest::TearDown(); }

    // Wraps the texts in a string array data object and sets that on the plug. A failed ASSERT
    // returns from this helper only; the calling test goes on with the failure recorded.
    static void SetStrings(const std::string& plugText, const std::vector<std::string>& texts)
    {
        HStringArray array;
        for (const std::string& text : texts)
            array.append(HString(text.c_str()));
        HFnStringArrayData data;
        HObject object = data.create(array);
        ASSERT_TRUE(hoxa::HoxaTestHost::plug(plugText).setValue(object)) << plugText;
    }

    VQmtSdkManager* mManager = nullptr;
    VQmtScene* mScene = nullptr;
};

} // namespace materialtest
