/*
 * Gives document tests a manager, a container class for takes, and a peripheral that can refuse
 * one chosen object. The fixture's constructor registers the container class with the manager,
 * which has to happen before MakeTakes() creates an instance. Names() reads the take names of a
 * document back as plain strings for comparison.
 */
#pragma once

#include "ObjectTestClasses.h"
#include "object/VQmtTakeInfo.h"
#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtDocument.h"
#include "object/VQmtPeripheral.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/assets/VQmtVideo.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtTexture.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

// Documents in a manager with the test classes and a take-node container class of the tests.
// A take-node container that keeps its takes by name.
class DocumentTakeThing : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(DocumentTakeThing, VQmtTakeNodeContainer)

public:
    int GetTakeNodeCount() const override { return mTakes.GetCount(); }
    VQmtTakeNode* GetTakeNode(int index) const override
    {
        // An index out of range gives null and is never passed on to the array.
        return index >= 0 && index < mTakes.GetCount() ? mTakes[index] : nullptr;
    }
    // A name already present gives null and adds nothing, so names stay unique within a container.
    // The comparison is case-sensitive. The container keeps ownership of the returned node and
    // deletes it in its destructor, so callers must not.
    VQmtTakeNode* CreateTakeNode(char* name) override
    {
        for (int i = 0; i < mTakes.GetCount(); ++i) {
            if (std::strcmp(mTakes[i]->GetName(), name) == 0) {
                return nullptr;
            }
        }
        VQmtTakeNode* take = new VQmtTakeNode(name);
        mTakes.Add(take);
        return take;
    }

protected:
    DocumentTakeThing(VQmtSdkManager& manager, const char* name) : VQmtTakeNodeContainer(manager, name) {}
    ~DocumentTakeThing() override
    {
        for (int i = 0; i < mTakes.GetCount(); ++i) {
            delete mTakes[i];
        }
    }

private:
    VArrayTemplate<VQmtTakeNode*> mTakes;
};

namespace {

// Loading and unloading succeed for every object except the one in refused. The two Can... queries
// still answer yes for that object, so the refusal shows only when the operation itself is tried.
// While refused is null, only a null object is turned down.
class CountingPeripheral : public VQmtPeripheral
{
public:
    void Reset() override {}
    bool UnloadContentOf(VQmtObject* object) override { return object != refused; }
    bool LoadContentOf(VQmtObject* object) override { return object != refused; }
    bool CanUnloadContentOf(VQmtObject*) override { return true; }
    bool CanLoadContentOf(VQmtObject*) override { return true; }
    void InitializeConnectionsOf(VQmtObject*) override {}
    void UninitializeConnectionsOf(VQmtObject*) override {}
    VQmtObject* refused = nullptr;
};

class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest() : mManager(MakeManagerWithTestClasses())
    {
        // The class id is static but is assigned again for each test, because each fixture object
        // registers the class with a manager of its own.
        DocumentTakeThing::ClassId =
            mManager->Internal_RegisterQmtClass("DocumentTakeThing", VQmtTakeNodeContainer::ClassId,
                                                DocumentTakeThing::SdkManagerCreate, "DocumentTakeThing", nullptr);
    }

    VQmtDocument* MakeDocument(const char* name) { return VQmtDocument::Create(mManager.get(), name); }

    DocumentTakeThing* MakeTakes(VQmtDocument* document, const char* name, std::initializer_list<const char*> takes)
    {
        DocumentTakeThing* thing = DocumentTakeThing::Create(document, name);
        for (const char* take : takes) {
            // CreateTakeNode() wants a writable character pointer, so the literal is copied first.
            // Its result is ignored, which means a name listed twice yields one take.
            std::string copy(take);
            thing->CreateTakeNode(&copy[0]);
        }
        return thing;
    }

    // The array is filled with string objects that the caller has to delete. Each is copied into
    // the result before it is deleted, and the names keep the order in which the document supplied
    // them.
    static std::vector<std::string> Names(VQmtDocument* document)
    {
        VArrayTemplate<VString*> names;
        document->FillTakeNameArray(names);
        std::vector<std::string> result;
        for (int i = 0; i < names.GetCount(); ++i) {
            result.push_back(static_cast<const char*>(*names[i]));
            delete names[i];
        }
        return result;
    }

    ManagerPtr mManager;
};

} // namespace
