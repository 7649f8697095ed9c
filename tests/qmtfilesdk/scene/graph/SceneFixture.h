#pragma once

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A manager and an empty scene made in it. Each test source has its own
// (the IO tests, which use it too, have a fixture of the same name).
class SceneFixture : public ::testing::Test
{
protected:
    struct ManagerDeleter
    {
        void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
    };

    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        ASSERT_NE(nullptr, mManager);
        mScene = VQmtScene::Create(mManager.get(), "scene");
        ASSERT_NE(nullptr, mScene);
    }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
    VQmtScene* mScene = nullptr;
};

} // namespace
