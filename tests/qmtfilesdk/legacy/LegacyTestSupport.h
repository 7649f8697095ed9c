/*
 * Shared helpers for tests of the legacy plugs: a fixture that brackets each test with VPlug_Init
 * and VPlug_Terminate, a plug that logs its notifications, and functions that list a plug's
 * connections. A test connects plugs, then compares the log or the lists with what it expects.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "legacy/VObject.h"
#include "legacy/VPlug.h"
#include "legacy/VPlugInit.h"

// Starts the legacy object model (its weak-handle table) around each test.
class LegacyTest : public ::testing::Test
{
protected:
    void SetUp() override { VPlug_Init(); }
    void TearDown() override { VPlug_Terminate(); }
};

// One notification seen by a recording plug.
struct SeenNotice
{
    int mAction;
    VPlug* mPlug;
    int mIndex;
    VPlug* mPeer;
    int mType;
    VPlug* mExtra;
};

// A plug that records its notifications and may refuse requests.
class RecordingPlug : public VPlug
{
public:
    bool PlugNotify(VPlugCallstack* pCallstack, int pAction, VPlug* pPlug, int pIndex, VPlug* pPeer,
                    kConnectionType pType, VPlug* pExtra) override
    {
        // Recorded before the refusal check, so refused requests appear in the log too. The stored
        // plug pointers are not owned and may outlive their plugs.
        mSeen.push_back({pAction, pPlug, pIndex, pPeer, pType, pExtra});
        if (pAction == mRefuseAction) {
            // A refused action never reaches the base class.
            return false;
        }
        return VPlug::PlugNotify(pCallstack, pAction, pPlug, pIndex, pPeer, pType, pExtra);
    }

    std::vector<int> Actions() const
    {
        std::vector<int> lActions;
        for (const SeenNotice& lNotice : mSeen) {
            lActions.push_back(lNotice.mAction);
        }
        return lActions;
    }

    std::vector<SeenNotice> mSeen;
    // One action at a time can be refused; -1 stands for none.
    int mRefuseAction = -1;
};

// Copies the sources in index order, so a test can compare the whole list at once and later
// changes to the plug don't alter it.
inline std::vector<VPlug*> Sources(const VPlug& pPlug)
{
    std::vector<VPlug*> lResult;
    for (int i = 0; i < pPlug.GetSrcCount(); ++i) {
        lResult.push_back(pPlug.GetSrc(i));
    }
    return lResult;
}

inline std::vector<VPlug*> Destinations(const VPlug& pPlug)
{
    std::vector<VPlug*> lResult;
    for (int i = 0; i < pPlug.GetDstCount(); ++i) {
        lResult.push_back(pPlug.GetDst(i));
    }
    return lResult;
}
