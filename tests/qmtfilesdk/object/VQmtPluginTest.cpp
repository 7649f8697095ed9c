/*
 * Drives plug-ins through their life (start, event, stop, destruction) on their own, in a
 * container and under loading strategies. The plug-ins write each step to a journal that the
 * fixture holds, so a test checks the order of steps across several plug-ins by comparing one list
 * of strings. A plug-in binds to the emitter in its data when it starts, and a strategy serves as
 * both container and emitter for the plug-ins registered in it. Whoever holds a plug-in last must
 * destroy it: the container or strategy while it is registered, otherwise the test.
 */
#include "object/VQmtLoadingStrategy.h"
#include "object/VQmtObject.h"
#include "object/VQmtPlugin.h"
#include "object/VQmtPluginContainer.h"
#include "object/VQmtScopedLoadingFileName.h"
#include "object/VQmtSdkManager.h"
#include "object/events/VQmtEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ImportBegins : public vqmtevents::VQmtEvent<ImportBegins>
{
public:
    static const char* StaticEventName() { return "PluginTestImportBegins"; }
    const char* GetEventName() const override { return StaticEventName(); }
};

// No plug-in binds to this type, so emitting it must leave the journal as it was.
class ExportBegins : public vqmtevents::VQmtEvent<ExportBegins>
{
public:
    static const char* StaticEventName() { return "PluginTestExportBegins"; }
    const char* GetEventName() const override { return StaticEventName(); }
};

// Records what happens to it in a journal shared by the test.
class JournalPlugin : public VQmtPlugin
{
public:
    // The journal is held by reference and is written to even during destruction, so it must
    // outlive the plug-in. Passing false for startsWell makes the start fail.
    JournalPlugin(const char* name, std::vector<std::string>& journal, bool startsWell = true)
        : VQmtPlugin(VQmtPluginDefinition{name, "1.0"}), mJournal(journal), mStartsWell(startsWell)
    {
    }

    // The name is written down first, because no member may be touched after the delete. Plug-ins
    // must therefore be made with new.
    void Destroy() override
    {
        mJournal.push_back(std::string("destroy ") + static_cast<const char*>(GetName()));
        delete this;
    }

    void OnImport(const ImportBegins*)
    {
        mJournal.push_back(std::string("import ") + static_cast<const char*>(GetName()));
    }

protected:
    bool SpecificInitialize() override
    {
        // Written before the outcome is known, so a failed start shows in the journal as well.
        mJournal.push_back(std::string("start ") + static_cast<const char*>(GetName()));
        // Binding waits for a good start and a given emitter, so a plug-in that fails does not
        // listen.
        if (mStartsWell && GetData().mPluginEmitter != nullptr) {
            Bind<ImportBegins, JournalPlugin>(*GetData().mPluginEmitter, &JournalPlugin::OnImport);
        }
        return mStartsWell;
    }
    bool SpecificTerminate() override
    {
        mJournal.push_back(std::string("stop ") + static_cast<const char*>(GetName()));
        return true;
    }

private:
    std::vector<std::string>& mJournal;
    bool mStartsWell;
};

// A strategy that brings in the plug-ins it was given.
class GivenPlugins : public VQmtLoadingStrategy
{
public:
    // Unloading happens in this destructor because the override of SpecificUnload below can still
    // be reached here. By the time a base destructor runs, a virtual call no longer gets to it.
    ~GivenPlugins() override { Unload(); }
    std::vector<VQmtPlugin*> given;
    int unloads = 0;

protected:
    void SpecificLoad(VQmtPluginData&) override
    {
        for (VQmtPlugin* plugin : given) {
            Register(*plugin);
        }
        // The list is emptied once the plug-ins are registered, so loading again would not
        // register the same pointers twice.
        given.clear();
    }
    void SpecificUnload() override { ++unloads; }
};

class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override { manager = VQmtSdkManager::Create(); }
    void TearDown() override
    {
        if (manager != nullptr) {
            manager->Destroy();
        }
    }

    // Fills in the manager alone. A test that starts a plug-in by hand adds the emitter, while a
    // strategy puts itself in as container and emitter during Load.
    VQmtPluginData Data() const
    {
        VQmtPluginData data;
        data.mSdkManager = manager;
        return data;
    }

    VQmtSdkManager* manager = nullptr;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(PluginTest, InitializeAndTerminate)
{
    JournalPlugin* plugin = new JournalPlugin("p", journal);
    EXPECT_FALSE(plugin->Terminate()); // never started: its own stop is not run
    EXPECT_TRUE(journal.empty());

    VQmtPluginContainer container;
    VQmtPluginData data = Data();
    data.mPluginEmitter = &container;
    ASSERT_TRUE(plugin->Initialize(data));
    VQmtObject* settings = plugin->GetPluginSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_STREQ(settings->GetName(), "PluginSettings");
    EXPECT_TRUE(plugin->Initialize(data)); // started already: nothing new
    EXPECT_EQ(plugin->GetPluginSettings(), settings);
    EXPECT_EQ(journal, (std::vector<std::string>{"start p"}));

    // The settings belong to the plug-in, not to the manager's Clear.
    manager->Clear();
    EXPECT_EQ(plugin->GetPluginSettings(), settings);
    EXPECT_STREQ(settings->GetName(), "PluginSettings");

    EXPECT_TRUE(plugin->Terminate());
    EXPECT_FALSE(plugin->IsInitialized());
    // The container served this plug-in as emitter but did not have it registered, so the test has
    // to destroy it.
    plugin->Destroy();
}

TEST_F(PluginTest, ContainerKeepsOrderAndDestroysWhatIsLeft)
{
    std::vector<std::string> names;
    {
        // The inner scope ends the container before the journal is checked, so the destruction of
        // what was left in it is on record.
        VQmtPluginContainer container;
        JournalPlugin* a = new JournalPlugin("a", journal);
        JournalPlugin* b = new JournalPlugin("b", journal);
        JournalPlugin* c = new JournalPlugin("c", journal);
        container.Register(*a);
        container.Register(*b);
        container.Register(*c);
        container.Unregister(*b);
        container.Unregister(*b); // not there any more: nothing
        // The order goes from a, b, c to a, c when b leaves, and to c, a when a is registered
        // again. The container destroys its plug-ins in that order.
        container.Register(*a);   // registering again moves it to the end
        const VArrayTemplate<VQmtPlugin*> plugins = container.GetPlugins();
        for (int i = 0; i < plugins.GetCount(); ++i) {
            names.push_back(static_cast<const char*>(plugins.GetAt(i)->GetName()));
        }
        // Unregistering handed b back to the test, which destroys it before the container goes, so
        // it comes first in the journal.
        b->Destroy();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy b", "destroy c", "destroy a"}));
}

TEST_F(PluginTest, LoadDropsPluginsThatFailToStart)
{
    GivenPlugins* strategy = new GivenPlugins();
    strategy->given = {new JournalPlugin("a", journal), new JournalPlugin("bad", journal, false),
                       new JournalPlugin("c", journal)};
    VQmtPluginData data = Data();
    strategy->Load(data);
    EXPECT_EQ(strategy->GetData().mPluginContainer, strategy);
    EXPECT_EQ(strategy->GetData().mPluginEmitter, strategy);
    const VArrayTemplate<VQmtPlugin*> plugins = strategy->GetPlugins();
    ASSERT_EQ(plugins.GetCount(), 2);
    EXPECT_STREQ(plugins.GetAt(0)->GetName(), "a");
    EXPECT_STREQ(plugins.GetAt(1)->GetName(), "c");
    // The failed plug-in is destroyed after c has started, so one bad start does not keep the
    // later ones from starting, and it gets no stop.
    EXPECT_EQ(journal, (std::vector<std::string>{"start a", "start bad", "start c", "destroy bad"}));

    journal.clear();
    strategy->Unload();
    EXPECT_TRUE(strategy->IsEmpty());
    EXPECT_EQ(strategy->unloads, 1);
    // Every plug-in is stopped before the first is destroyed, so a plug-in that is stopping can
    // still count on the others being there.
    EXPECT_EQ(journal, (std::vector<std::string>{"stop a", "stop c", "destroy a", "destroy c"}));
    delete strategy;
}

TEST_F(PluginTest, ManagerLoadsStrategiesAndEmitsToTheirPlugins)
{
    EXPECT_TRUE(manager->EmitPluginsEvent(ImportBegins())); // nothing loaded

    std::string path("/nowhere/plugin.so");
    // The answer is true although no plug-in came in, so the count has to be looked at to know
    // whether one did.
    EXPECT_TRUE(manager->LoadPlugin(&path[0]));
    EXPECT_EQ(manager->GetPlugins().GetCount(), 0);

    // Plug-ins that other code registers in a loaded strategy's container
    // hear the events of their type, in the order they bound.
    GivenPlugins* strategy = new GivenPlugins();
    strategy->given = {new JournalPlugin("a", journal), new JournalPlugin("b", journal)};
    VQmtPluginData data = Data();
    strategy->Load(data);
    journal.clear();
    strategy->Emit(ImportBegins());
    strategy->Emit(ExportBegins());
    EXPECT_EQ(journal, (std::vector<std::string>{"import a", "import b"}));
    // Deleted after the comparison, since unloading adds stop and destroy entries to the journal.
    delete strategy;

    EXPECT_TRUE(manager->UnloadPlugins());
    EXPECT_EQ(manager->GetPlugins().GetCount(), 0);
}

TEST_F(PluginTest, ScopedFileStrategyKeepsItsNameAndUnloadsOnDestruction)
{
    VQmtScopedLoadingFileName* strategy = new VQmtScopedLoadingFileName("/plugins/one.so");
    EXPECT_STREQ(strategy->GetFileName(), "/plugins/one.so");
    JournalPlugin* plugin = new JournalPlugin("p", journal);
    // Registered from outside before the load, the plug-in is started by Load like one that the
    // strategy brought in itself.
    strategy->Register(*plugin);
    VQmtPluginData data = Data();
    strategy->Load(data);
    // No Unload was called, so the stop and the destroy in the journal both come from this delete.
    delete strategy;
    EXPECT_EQ(journal, (std::vector<std::string>{"start p", "stop p", "destroy p"}));
}
