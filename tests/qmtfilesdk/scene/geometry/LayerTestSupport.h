#pragma once

#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"
#include "scene/geometry/VQmtLayerContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Kept in a namespace of their own: the test programs of this folder link
// other helpers of the same names.
namespace layertest {

// A stream over bytes in memory; writes stop after a limit when one is set.
class MemoryStream : public VQmtStream
{
public:
    int Write(const void* data, int size) override
    {
        int n = size;
        if (mLimit >= 0 && static_cast<int>(mBytes.size()) + n > mLimit)
            n = mLimit - static_cast<int>(mBytes.size());
        if (n <= 0)
            return 0;
        const char* bytes = static_cast<const char*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + n);
        return n;
    }

    int Read(void* buffer, int size) const override
    {
        const int left = static_cast<int>(mBytes.size()) - mPosition;
        const int n = size < left ? size : left;
        if (n <= 0)
            return 0;
        memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(n));
        mPosition += n;
        return n;
    }

    void PutInt(int value) { Write(&value, sizeof(value)); }

    std::vector<char> mBytes;
    mutable int mPosition = 0;
    int mLimit = -1;
};

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

// A manager and an empty layer container made in it.
class LayerContainerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        ASSERT_NE(nullptr, mManager);
        mContainer = VQmtLayerContainer::Create(mManager.get(), "geometry");
        ASSERT_NE(nullptr, mContainer);
    }

    ManagerPtr mManager;
    VQmtLayerContainer* mContainer = nullptr;
};

} // namespace layertest

using namespace layertest;
