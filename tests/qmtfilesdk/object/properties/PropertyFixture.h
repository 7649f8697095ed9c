/*
 * Gives each test its own SDK manager and a class of objects that write down the callbacks they
 * receive. The fixture registers that class in its constructor, so a test can call Make straight
 * away. The test then drives the object and reads its public lists, or sets a refuse field
 * beforehand to make the matching callback return false.
 */
#pragma once

#include "object/VQmtConnectEvent.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtTypedProperty.h"
#include "object/queries/VQmtCriteria.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A manager with a class of test objects that record what they are told.
// An object that records what its properties and connections tell it and
// refuses what it is told to refuse.
class RecordingObject : public VQmtObject
{
    QMT_OBJECT_DECLARE(RecordingObject, VQmtObject)

public:
    bool ConnecNotify(const VQmtConnectEvent& event) override
    {
        // Object "D" with type 2 and direction 1 gives "D:2/1". A refused event is logged too, and
        // the base class has already handled it when false is returned.
        log.push_back(std::string(GetName()) + ":" + std::to_string(event.GetType()) + "/" +
                      std::to_string(event.GetDirection()));
        VQmtObject::ConnecNotify(event);
        return event.GetType() != refuseConnectKind;
    }
    bool PropertyNotify(eQmtPropertyNotify type, VQmtProperty* property) override
    {
        notifications.push_back(type);
        VQmtObject::PropertyNotify(type, property);
        return type != refuseNotify;
    }
    void PropertyAdded(VQmtProperty* property) override { added.push_back(property->GetName().Buffer()); }
    void PropertyRemoved(VQmtProperty* property) override
    {
        removed.push_back(property->GetName().Buffer());
        // Counted while the callback runs, and overwritten by the next removal; -1 means that no
        // removal has been reported yet.
        connectionsAtRemoval = property->GetSrcCount() + property->GetDstCount();
    }

    std::vector<std::string> log;
    std::vector<int> notifications;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    int connectionsAtRemoval = -1;
    int refuseConnectKind = -1;
    int refuseNotify = -1;

protected:
    RecordingObject(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}
};

namespace {

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};

class PropertyTest : public ::testing::Test
{
protected:
    PropertyTest() : mManager(VQmtSdkManager::Create())
    {
        // ClassId is static but belongs to one manager, so each test sets it again before Make
        // uses it.
        RecordingObject::ClassId = mManager->Internal_RegisterQmtClass(
            "RecordingObject", VQmtObject::ClassId, RecordingObject::SdkManagerCreate, nullptr, nullptr);
    }

    RecordingObject* Make(const char* name) { return RecordingObject::Create(mManager.get(), name); }

    std::unique_ptr<VQmtSdkManager, ManagerDeleter> mManager;
};

} // namespace
