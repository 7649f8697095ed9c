#pragma once

// The plug-in loaded into the stand-in host, with helpers that export the
// host scene and look at the library scene built for it.

#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "base/core/VLibEnvironment.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "api/HMatrix.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaExport.h"
#include "host/HostSession.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "testapi/SceneDump.h"
#include "ui/VQmtHoxaWarning.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace exporttest {

class ExportTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        plugintest::PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerRef();
        ASSERT_NE(mManager, nullptr);
        mSettings = VQmtIOSettings::IOSettingsRef();
        ASSERT_NE(mSettings, nullptr);
        // No report window in tests.
        mSettings->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false);
        char folder[] = "/tmp/qmtexportXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        mFolder = folder;
        // The report's log goes to the test's folder.
        VLib_SetMasterDirectory((mFolder + "/").c_str());
    }
    void TearDown() override
    {
        VQmtHoxaWarning::Destroy(mManager);
        std::string command = "rm -rf '" + mFolder + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << mFolder;
        plugintest::PluginTest::TearDown();
    }

    // A report for steps run one by one, as Export creates it.
    void OpenReport() { VQmtHoxaWarning::Create(mManager, "qmthoxalog.txt", "test"); }

    // The details of one category of the open report.
    std::vector<std::string> Details(int category) const
    {
        std::vector<std::string> details;
        VQmtUserNotification* report = mManager->GetUserNotification();
        AccumulatorEntry* entry = report != nullptr ? report->GetEntry(category) : nullptr;
        if (entry == nullptr)
            return details;
        for (int i = 0; i < entry->GetDetails().GetCount(); ++i)
            details.push_back(entry->GetDetails()[i]->Buffer());
        return details;
    }

    std::string Path(const char* name) const { return mFolder + "/" + name; }

    // Options under which an export caches the points of the set's members.
    void CachePointsOfSet(const char* set)
    {
        mSettings->SetBoolProp("Export|IncludeGrp|Animation|PointCache", true);
        const char* setOption = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";
        VQmtProperty option = mSettings->GetProperty(setOption);
        ASSERT_TRUE(option.IsValid());
        option.AddEnumValue(set);
        mSettings->SetEnumProp(setOption, VString(set));
    }

    int WriterId(const char* description) const
    {
        return mManager->GetIOPluginRegistry()->FindWriterIDByDescription(description);
    }

    // The exported node for a host node name, searched below the root.
    static QmtHoxaNode* Exported(VQmtScene* scene, const char* name)
    {
        return dynamic_cast<QmtHoxaNode*>(scene->GetRootNode()->FindChild(name, true));
    }

    // Reads a written file into a new scene of the plug-in's manager.
    VQmtScene* ReadBack(const std::string& path)
    {
        VQmtImporter* importer = VQmtImporter::Create(mManager, "");
        VQmtScene* scene = VQmtScene::Create(mManager, "ReadBack");
        const bool ok = importer->Initialize(path.c_str()) && importer->Import(scene, nullptr);
        EXPECT_TRUE(ok) << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }

    // The host's world matrix of a DAG node, by name.
    static HMatrix HostWorld(const std::string& name)
    {
        HDagPath path;
        HDagPath::getAPathTo(hoxa::HoxaTestHost::node(name), path);
        return path.inclusiveMatrix();
    }

    QmtHoxaSdkManager* mManager = nullptr;
    VQmtIOSettings* mSettings = nullptr;
    std::string mFolder;
};

} // namespace exporttest
