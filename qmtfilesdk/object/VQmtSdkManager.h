#pragma once

#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/VQmtDataType.h"

class VQmtMessageEmitter;
class VQmtUserNotification;

// The object manager. This holds, for now, what the base library needs of it:
// the message emitter, the user notification and the class initialisation of
// the log prefixes. The first manager made starts the base library and
// initialises the classes; the last one destroyed releases them and stops
// the base library.
class VQmtSdkManager
{
public:
    static VQmtSdkManager* Create();
    virtual void Destroy();

    VQmtSdkManager(const VQmtSdkManager&) = delete;
    VQmtSdkManager& operator=(const VQmtSdkManager&) = delete;

    // The manager's emitter, created empty on the first call; owned by the manager.
    VQmtMessageEmitter* GetMessageEmitter();
    // Replaces the emitter, moving its listeners to the new one and deleting
    // the old one. A null emitter is ignored.
    void SetMessageEmitter(VQmtMessageEmitter* emitter);

    // The user notification; the manager only holds the pointer.
    VQmtUserNotification* GetUserNotification() const;
    void SetUserNotification(VQmtUserNotification* notification);

    // The process-wide list of data types, shared by all managers.
    // Makes a type and, when it is valid, appends it to the list.
    VQmtDataType CreateQmtDataType(const char* name, EQmtType type);
    // The first type of the list with the name (exact), else DTNone.
    VQmtDataType& GetQmtDataTypeFromName(const char* name);
    // The type at an index of the list; DTNone outside it.
    VQmtDataType& GetQmtDataType(int index);
    int GetQmtDataTypeCount();

    static void ClassInit();
    static void ClassRelease();

protected:
    VQmtSdkManager();
    virtual ~VQmtSdkManager();

private:
    VQmtMessageEmitter* mMessageEmitter = nullptr;
    VQmtUserNotification* mUserNotification = nullptr;
};
