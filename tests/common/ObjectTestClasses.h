/*
 * Gives tests two small object classes and a manager that knows them. MakeManagerWithTestClasses
 * runs before such objects are made, because it stores the ClassId values that registration
 * returns and that Clone later hands back to the manager. Those ids and the call log are static,
 * so making a second manager replaces the ids and empties the log for the first one too.
 */
#pragma once

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtTypedProperty.h"

#include <memory>
#include <vector>

// A class with one double property "Visibility" (default 1.0) and a "Url";
// it records every ConstructProperties call and clones by the usual pattern.
class TestThing : public VQmtObject
{
    QMT_OBJECT_DECLARE(TestThing, VQmtObject)

public:
    static std::vector<bool>& ConstructCalls()
    {
        static std::vector<bool> calls;
        return calls;
    }

    // Logs forceSet first, one entry a call; TestChildThing inherits this, so its calls land in
    // the same log.
    bool ConstructProperties(bool forceSet) override
    {
        ConstructCalls().push_back(forceSet);
        Visibility.StaticInit(this, "Visibility", DTDouble, 1.0, forceSet, QmtPropertyFlags::eAnimatable);
        Url.StaticInit(this, "Url", DTUrl, VString(""), forceSet, QmtPropertyFlags::eNone);
        VQmtObject::ConstructProperties(forceSet);
        return true;
    }

    // A reference clone is created with this object as its source; a full clone starts as a fresh
    // object and then takes this one's state by assignment. Another type gives null, and a null
    // container leaves the clone unconnected.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override
    {
        VQmtObject* clone = nullptr;
        if (type == eReferenceClone) {
            clone = dynamic_cast<VQmtObject*>(GetQmtSdkManager()->CreateClassFrom(ClassId, GetName(), this));
        } else if (type == eFullClone) {
            clone = dynamic_cast<VQmtObject*>(GetQmtSdkManager()->CreateClass(ClassId, GetName()));
            if (clone != nullptr) {
                *clone = *this;
            }
        }
        if (clone != nullptr && container != nullptr) {
            container->GetRootProperty().ConnectSrcObject(clone);
        }
        return clone;
    }

    VQmtTypedProperty<double> Visibility;
    VQmtTypedProperty<VString> Url;

protected:
    TestThing(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}
};

// A class derived from TestThing, with nothing of its own.
class TestChildThing : public TestThing
{
    QMT_OBJECT_DECLARE(TestChildThing, TestThing)

protected:
    TestChildThing(VQmtSdkManager& manager, const char* name) : TestThing(manager, name) {}
};

struct ManagerDeleter
{
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

// A manager with the test classes registered through it.
inline ManagerPtr MakeManagerWithTestClasses()
{
    ManagerPtr manager(VQmtSdkManager::Create());
    TestThing::ClassId = manager->Internal_RegisterQmtClass("TestThing", VQmtObject::ClassId,
                                                            TestThing::SdkManagerCreate, "TestThing", nullptr);
    // Has to follow the registration above, whose returned id it passes as the parent.
    TestChildThing::ClassId = manager->Internal_RegisterQmtClass(
        "TestChildThing", TestThing::ClassId, TestChildThing::SdkManagerCreate, "TestThing", "Child");
    TestThing::ConstructCalls().clear();
    return manager;
}
