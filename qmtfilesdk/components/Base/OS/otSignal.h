#pragma once

// Signals and slots: a signal keeps a list of connections, each owning a
// callable, and emitting calls them from the front of the list (so in the
// reverse order of their creation). A connection being called is locked;
// removing it then only marks it, and the emission releases it when it
// lets go. A connection may be tied to a client, whose end removes it.
// No locks: a signal and its connections belong to one thread at a time.

#include <cstdint>

namespace otRTB {
class FunctionBase
{
public:
    virtual ~FunctionBase() = default;
    virtual bool isGlobalFunction(void (*)()) const { return false; }
    virtual bool isInstance(const void*) const { return false; }
};

class FunctionVoid : public FunctionBase
{
public:
    virtual void call() = 0;
};

class FunctionVoidGlobal : public FunctionVoid
{
public:
    explicit FunctionVoidGlobal(void (*function)()) : fFunction(function) {}
    void call() override { fFunction(); }
    bool isGlobalFunction(void (*function)()) const override { return function == fFunction; }

private:
    void (*fFunction)();
};

template <class A>
class FunctionArg : public FunctionBase
{
public:
    virtual void call(A argument) = 0;
};

template <class A, class C>
class FunctionArgMember : public FunctionArg<A>
{
public:
    FunctionArgMember(C* instance, void (C::*member)(A)) : fInstance(instance), fMember(member) {}
    void call(A argument) override { (fInstance->*fMember)(argument); }
    bool isInstance(const void* object) const override { return object == fInstance; }

private:
    C* fInstance;
    void (C::*fMember)(A);
};

class SignalClient;

class SignalBase
{
public:
    struct connectionItem
    {
        connectionItem* next = nullptr;
        FunctionBase* callable = nullptr;  // owned
        connectionItem** owner = nullptr;  // head of the list holding the item
        connectionItem* partner = nullptr; // the item placed in a client's list
        uint16_t lockCount = 0;
        uint8_t pendingDestroy = 0;
        uint8_t linked = 0;

        void lock() { ++lockCount; }
        void unlock();
        void destroy();
    };

    SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    virtual ~SignalBase();

    connectionItem* addCallback(FunctionBase* callable);
    connectionItem* addCallback(FunctionBase* callable, SignalClient* client);
    void disconnect(connectionItem* connection);
    void disconnectInstance(const void* object);
    connectionItem* findInstance(const void* object) const;
    connectionItem* findGlobalCallback(void (*function)()) const;
    int numConnections() const;
    bool isConnected() const { return fHead != nullptr; }
    void clientDeleted(SignalClient* client);

    connectionItem* fHead = nullptr;
};

// An object that learns of the signals it is connected to, so that its end
// removes its connections from them.
class SignalClient
{
public:
    SignalClient() = default;
    SignalClient(const SignalClient&) = delete;
    SignalClient& operator=(const SignalClient&) = delete;
    virtual ~SignalClient();

    SignalBase::connectionItem* fHead = nullptr;
};

class SignalVoid : public SignalBase
{
public:
    connectionItem* connect(void (*function)()) { return addCallback(new FunctionVoidGlobal(function)); }
    void emit();
};
} // namespace otRTB
