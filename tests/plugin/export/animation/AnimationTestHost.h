#pragma once

// What the exporter's animation tests share: a loaded plug-in with a report
// to read, and host animation curves made through the API.

#include "../../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "base/core/VLibEnvironment.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "ui/VQmtHoxaWarning.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace animtest {

struct HostKey
{
    double seconds;
    double value;
    HFnAnimCurve::TangentType in;
    HFnAnimCurve::TangentType out;
};

class AnimationTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        char pattern[] = "/tmp/qmtexport-anim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = std::string(pattern) + "/";
        VLib_SetMasterDirectory(mFolder.c_str());
        VQmtHoxaWarning::Create(Manager(), VString("qmthoxalog.txt"), VString("Export: scene.qmt"));
    }
    void TearDown() override
    {
        if (mScene != nullptr)
            mScene->Destroy(false, false);
        VQmtHoxaWarning::Destroy(Manager());
        std::system(("rm -rf '" + mFolder + "'").c_str());
        PluginTest::TearDown();
    }
    static QmtHoxaSdkManager* Manager() { return QmtHoxaSdkManager::HoxaSdkManagerPtr(); }

    // The details of a report category, in order.
    static std::vector<std::string> Details(int category)
    {
        std::vector<std::string> result;
        VQmtUserNotification* report = Manager()->GetUserNotification();
        AccumulatorEntry* entry = report != nullptr ? report->GetEntry(category) : nullptr;
        if (entry == nullptr)
            return result;
        for (int i = 0; i < entry->GetDetailsCount(); ++i)
            result.push_back(entry->GetDetail(i)->Buffer());
        return result;
    }
    // Whether the category was marked for output (with or without text).
    static bool Reported(int category)
    {
        VQmtUserNotification* report = Manager()->GetUserNotification();
        if (report == nullptr)
            return false;
        for (int i = 0; i < report->GetNbDetails(); ++i) {
            const AccumulatorEntry* entry = nullptr;
            report->GetDetail(i, entry);
            if (entry != nullptr && entry == report->GetEntry(category))
                return true;
        }
        return false;
    }

    // A curve that drives plugText, with the keys given.
    static HObject MakeCurve(const std::string& plugText, const std::vector<HostKey>& keys)
    {
        HFnAnimCurve curve;
        HObject object = curve.create(hoxa::HoxaTestHost::plug(plugText));
        for (const HostKey& key : keys)
            curve.addKey(HTime(key.seconds, HTime::kSeconds), key.value, key.in, key.out);
        return object;
    }

    // The library scene, made on first use.
    VQmtScene& Scene()
    {
        if (mScene == nullptr)
            mScene = VQmtScene::Create(Manager(), "scene");
        return *mScene;
    }
    QmtHoxaNode& Root() { return *dynamic_cast<QmtHoxaNode*>(Scene().GetRootNode()); }
    // A library node for the host node, under parent (the root by default).
    QmtHoxaNode* Bind(const std::string& hostName, QmtHoxaNode* parent = nullptr)
    {
        HDagPath path;
        HDagPath::getAPathTo(hoxa::HoxaTestHost::node(hostName), path);
        QmtHoxaNode* node = Manager()->CreateQmtHoxaNode(hostName.c_str(), &path);
        (parent != nullptr ? parent : &Root())->AddChild(node);
        return node;
    }

    std::string mFolder;
    VQmtScene* mScene = nullptr;
};

} // namespace animtest
