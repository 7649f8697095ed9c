#pragma once

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>

// A manager and an empty scene made in it.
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
