#pragma once

class VQmtMessageEmitter;
class VQmtUserNotification;

// What a user notification needs of the object that keeps it (the SDK
// manager): the place where the one notification is kept, and the emitter
// that its log file listens to.
class IQmtNotificationHost
{
public:
    virtual ~IQmtNotificationHost() = default;

    virtual VQmtUserNotification* GetUserNotification() const = 0;
    virtual void SetUserNotification(VQmtUserNotification* notification) = 0;
    virtual VQmtMessageEmitter* GetMessageEmitter() = 0;
};
