/*
 * Checks how a manager works with no services and no hooks installed, and at which points of its
 * life it makes, calls and deletes the services it is given. The fixture empties both installation
 * slots before a test body and puts their contents back afterwards, so a test may install a
 * factory of its own. The second test does so with services that write each event to a static log,
 * which outlives the manager and is compared as a whole, order included.
 */
#include "ObjectTestClasses.h"

#include "object/IQmtSdkManagerServices.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManagerHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes out, for one test, what the layers above the object model install
// in the manager: its services factory and its hooks.
class ManagerSeamsTest : public ::testing::Test
{
protected:
    // Each install call returns what was installed before, so one call both empties the slot and
    // saves its content for the destructor.
    ManagerSeamsTest()
        : mFactory(IQmtSdkManagerServices::InstallFactory(nullptr)), mHooks(VQmtSdkManager_InstallHooks(nullptr))
    {
    }

    ~ManagerSeamsTest() override
    {
        // Runs after a failed ASSERT too, and also replaces the factory that a test body installed
        // over the null one.
        IQmtSdkManagerServices::InstallFactory(mFactory);
        VQmtSdkManager_InstallHooks(mHooks);
    }

    const IQmtSdkManagerServices::Factory mFactory;
    const VQmtSdkManagerHooks* const mHooks;
};

// The log cannot belong to the services: their destructor writes the last line, which is read
// after they are gone.
std::vector<std::string>& ServicesLog()
{
    static std::vector<std::string> log;
    return log;
}

// Services that log what the manager asks of them, and whether the classes
// were registered at that moment; their one library is a plain document.
class LoggingServices : public IQmtSdkManagerServices
{
public:
    // Log asks the manager for its class count, so the manager must already answer here and must
    // still answer in the destructor.
    explicit LoggingServices(VQmtSdkManager& manager) : mManager(manager) { Log("made"); }
    ~LoggingServices() override { Log("deleted"); }

    static std::unique_ptr<IQmtSdkManagerServices> Create(VQmtSdkManager& manager)
    {
        return std::make_unique<LoggingServices>(manager);
    }

    VQmtIOPluginRegistry* GetIOPluginRegistry() override { return nullptr; }
    VQmtPreviewManager* GetPreviewManager() override { return nullptr; }
    VQmtXRefManager* GetXRefManager() override { return nullptr; }
    IQmtXRefResolver* GetXRefResolver() override { return nullptr; }
    VQmtLibrary* GetRootLibrary() override { return nullptr; }
    VQmtLibrary* GetSystemLibraries() override { return nullptr; }
    VQmtLibrary* GetUserLibraries() override { return nullptr; }

    void CreateLibraries() override
    {
        Log("libraries made");
        mLibrary = VQmtDocument::Create(&mManager, "library");
    }
    void DestroyLibraries() override
    {
        Log("libraries destroyed");
        // Null when the library has already gone. Otherwise Destroy leads back into ObjectDeleted,
        // which clears the pointer.
        if (mLibrary != nullptr) {
            mLibrary->Destroy(false, false);
        }
    }
    void ObjectDeleted(const VQmtObject* object) override
    {
        // Only addresses are compared, so nothing is read from an object that is going away. Other
        // objects of the manager are passed by.
        if (object == mLibrary) {
            mLibrary = nullptr;
            Log("library deleted");
        }
    }

private:
    void Log(const char* event)
    {
        // The suffix records the moment: with no class registered the line is "made", with one or
        // more it is "libraries made (classes)".
        ServicesLog().push_back(std::string(event) + (mManager.GetQmtClassCount() > 0 ? " (classes)" : ""));
    }

    VQmtSdkManager& mManager;
    VQmtDocument* mLibrary = nullptr;
};

} // namespace

TEST_F(ManagerSeamsTest, WithoutTheLayersAboveTheManagerListsOnlyObjectsAndDocuments)
{
    ManagerPtr manager(VQmtSdkManager::Create());
    EXPECT_EQ(manager->GetObjectCount(), 0);
    EXPECT_EQ(manager->GetOwnObjectCount(), 0);
    EXPECT_EQ(manager->GetIOPluginRegistry(), nullptr);
    EXPECT_EQ(manager->GetPreviewManager(), nullptr);
    EXPECT_EQ(manager->GetXRefManager(), nullptr);
    EXPECT_EQ(manager->GetXRefResolver(), nullptr);
    EXPECT_EQ(manager->GetRootLibrary(), nullptr);
    EXPECT_EQ(manager->GetSystemLibraries(), nullptr);
    EXPECT_EQ(manager->GetUserLibraries(), nullptr);

    VQmtDocument* document = VQmtDocument::Create(manager.get(), "document");
    VQmtObject* object = VQmtObject::Create(document, "member");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(manager->GetDocumentCount(), 1);
    EXPECT_EQ(manager->GetDocument(0), document);
    // The document and its member make two; the bound is open upwards because a document brings an
    // information object with it.
    EXPECT_GE(manager->GetObjectCount(), 2);
    const int kindCounts[] = {
        manager->GetNodeCount(),    manager->GetSceneCount(),           manager->GetTextureCount(),
        manager->GetClusterCount(), manager->GetSurfaceMaterialCount(), manager->GetImageConverterCount()};
    for (int count : kindCounts) {
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(manager->GetNode(0), nullptr);
    EXPECT_EQ(manager->GetScene(0), nullptr);
    // No rule: nothing goes along with a destroyed object.
    EXPECT_FALSE(manager->CanDestroyQmtSrcObject(document, object, true, true));
    // There is no result to compare: without hooks the call just has to return, even for null.
    manager->CreateMissingBindPoses(nullptr);

    manager->Clear();
    EXPECT_EQ(manager->GetObjectCount(), 0);
    EXPECT_EQ(manager->GetDocumentCount(), 0);
}

TEST_F(ManagerSeamsTest, ServicesLiveFromBeforeClassStartUpToAfterClassRelease)
{
    IQmtSdkManagerServices::InstallFactory(&LoggingServices::Create);
    // The log is static, so lines of an earlier run in the same process would be compared too.
    ServicesLog().clear();
    {
        // The block ends the manager before the log is read; the lines from "libraries destroyed"
        // on are written only then.
        ManagerPtr manager(VQmtSdkManager::Create());
        // The library and its information object are the manager's own
        // objects: Clear keeps them.
        EXPECT_EQ(manager->GetOwnObjectCount(), 2);
        VQmtDocument::Create(manager.get(), "other");
        manager->Clear();
        // Two documents stood here before Clear, "library" and "other"; only the one made by the
        // services is left.
        ASSERT_EQ(manager->GetDocumentCount(), 1);
        EXPECT_STREQ(manager->GetDocument(0)->GetName(), "library");
    }
    const std::vector<std::string> expected = {
        "made", "libraries made (classes)", "libraries destroyed (classes)", "library deleted (classes)", "deleted",
    };
    EXPECT_EQ(ServicesLog(), expected);
}
