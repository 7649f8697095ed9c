/*
 * Gives each test an importer on the plug-in's manager, plus shortcuts for format nodes, settings,
 * warning details and host meshes. SetUp fetches the manager, creates the warning log on it and
 * then the importer; TearDown undoes this in the opposite order. MakeNode and Details use that
 * manager, so they work only between the two.
 */
#pragma once

// An importer on the plug-in's manager, with a warning accumulator whose
// details tests read, and small builders of format scenes.

#include "../PluginTestHost.h"

#include "api/HDagPath.h"
#include "api/HFnMesh.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "import/QmtHoxaImport.h"
#include "ui/VQmtHoxaWarning.h"
#include "vqmtio/VQmtIOSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace geometryimporttest {

class GeometryImportTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        plugintest::PluginTest::SetUp();
        mManager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        ASSERT_NE(mManager, nullptr);
        VQmtHoxaWarning::Create(mManager, "qmthoxalog.txt", "Import: ");
        mImporter = std::make_unique<QmtHoxaImport>(mManager);
    }
    void TearDown() override
    {
        mImporter.reset();
        VQmtHoxaWarning::Destroy(mManager);
        plugintest::PluginTest::TearDown();
    }

    QmtHoxaNode* MakeNode(const char* name, VQmtNodeAttribute* attribute = nullptr)
    {
        // The cast is unchecked: it relies on this manager creating its nodes as QmtHoxaNode.
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(VQmtNode::Create(mManager, name));
        if (attribute)
            node->SetNodeAttribute(attribute);
        return node;
    }

    // The details of one warning category, in order.
    std::vector<std::string> Details(int category) const
    {
        // A missing notification or category gives an empty list, just like a category without
        // details.
        std::vector<std::string> out;
        VQmtUserNotification* notification = mManager->GetUserNotification();
        AccumulatorEntry* entry = notification ? notification->GetEntry(category) : nullptr;
        for (int i = 0; entry && i < entry->GetDetailsCount(); ++i)
            out.push_back(entry->GetDetail(i)->Buffer());
        return out;
    }

    // This writes to shared settings, and TearDown here does not restore them.
    static void SetOption(const char* path, bool value) { VQmtIOSettings::IOSettingsRef()->SetBoolProp(path, value); }

    static HFnMesh ShapeOf(QmtHoxaNode* node)
    {
        // Extending a local copy leaves the node's own path at its transform.
        HDagPath path = *node->GetDagPath();
        path.extendToShape();
        return HFnMesh(path);
    }

    QmtHoxaSdkManager* mManager = nullptr;
    std::unique_ptr<QmtHoxaImport> mImporter;
};

} // namespace geometryimporttest
