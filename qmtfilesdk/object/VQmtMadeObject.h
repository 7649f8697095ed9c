#pragma once

#include "base/core/QmtSdkMemory.h"

#include <new>
#include <utility>

// An object made with the manager (by a read, a write, a clone), held from
// the moment it is made until something else holds it: the scene or
// document it joins, its parent object (the node of an attribute, the
// geometry of a skin), or the caller it is handed to. However the holder's
// scope ends before then (a return, a throw when memory runs out) the object
// is destroyed, instead of staying with the manager until the manager goes.
// Destroying allocates nothing, so a holder may go on the road that unwinds
// a throw.
//
// A holder may also show an object it did not make (the object that a
// record instances, taken as it is): it hands that one on like the others
// and never destroys it.
template <class T>
class VQmtMadeObject
{
public:
    VQmtMadeObject() noexcept = default;
    // Holds an object just made (null holds nothing).
    explicit VQmtMadeObject(T* made) noexcept : mObject(made), mMade(made != nullptr) {}
    // Shows an object that is not the holder's to destroy.
    static VQmtMadeObject Borrowed(T* object) noexcept
    {
        VQmtMadeObject shown;
        shown.mObject = object;
        return shown;
    }
    // Takes what another holder held, of a class derived from T.
    template <class Derived>
    VQmtMadeObject(VQmtMadeObject<Derived>&& other) noexcept
        : mObject(other.mObject), mMade(other.mMade)
    {
        other.mObject = nullptr;
        other.mMade = false;
    }
    VQmtMadeObject(VQmtMadeObject&& other) noexcept : mObject(other.mObject), mMade(other.mMade)
    {
        other.mObject = nullptr;
        other.mMade = false;
    }
    VQmtMadeObject& operator=(VQmtMadeObject&& other) noexcept
    {
        if (this != &other) {
            Drop();
            mObject = other.mObject;
            mMade = other.mMade;
            other.mObject = nullptr;
            other.mMade = false;
        }
        return *this;
    }
    VQmtMadeObject(const VQmtMadeObject&) = delete;
    VQmtMadeObject& operator=(const VQmtMadeObject&) = delete;
    ~VQmtMadeObject() { Drop(); }

    // Holds an object just made (null holds nothing), giving back the one
    // held before; the object.
    template <class Made>
    Made* Keep(Made* made) noexcept
    {
        *this = VQmtMadeObject(made);
        return made;
    }

    T* Get() const noexcept { return mObject; }
    T* operator->() const noexcept { return mObject; }
    T& operator*() const noexcept { return *mObject; }
    explicit operator bool() const noexcept { return mObject != nullptr; }
    // Whether the object shown is the holder's own (made, not borrowed).
    bool Made() const noexcept { return mMade; }

    // The object, no longer held: the caller, or what holds it now, gives
    // it back.
    T* Release() noexcept
    {
        T* object = mObject;
        mObject = nullptr;
        mMade = false;
        return object;
    }
    // Gives back the object held, if any (a borrowed one is only let go).
    void Drop() noexcept
    {
        const bool made = mMade;
        if (T* object = Release()) {
            if (made)
                object->Destroy();
        }
    }

    // After the caller tried to give the object to what is to hold it,
    // `held` telling whether that took: the object, handed on. The holder
    // did not watch that join, so one that nothing took is taken to be
    // refused for a reason of its own (a record that no document takes):
    // it is handed on all the same, left to the manager as such records
    // always were.
    T* HandOn(bool held) noexcept
    {
        (void)held;
        return Release();
    }

    // Gives the object to what is to hold it: `join()` does it and answers
    // whether that took; the object, handed on. One that nothing took while
    // an allocation of the join itself failed cannot be kept whole: the
    // throw of std::bad_alloc stops the caller, and the object goes as the
    // throw leaves the holder's scope. One that nothing took for another
    // reason is handed on as HandOn(false) hands it on, whatever failed
    // before the join (a failure met and got over elsewhere is not this
    // join's).
    template <class Join, class = decltype(bool(std::declval<Join&>()()))>
    T* HandOn(Join&& join)
    {
        // Each place that joins has a join of its own type, so this is the
        // place's own address.
        static const char site = 0;
        const unsigned long failuresBefore = QmtSdkAllocationFailures();
        QmtSdkJoinBegins(&site);
        bool held = false;
        try {
            held = join();
        } catch (...) {
            QmtSdkJoinEnds(&site);
            throw;
        }
        QmtSdkJoinEnds(&site);
        if (!held && mMade && QmtSdkAllocationFailures() != failuresBefore)
            throw std::bad_alloc();
        return Release();
    }

    // HandOn for an object that `connect()` connects as a source of
    // `parent`: held when the parent lists it and it joined the parent's
    // document, which the connection asks for and which can fail for want
    // of memory (an object outside the document would go with no scene).
    template <class Parent, class Connect>
    T* HandOnTo(const Parent& parent, Connect&& connect)
    {
        return HandOn([&]() {
            connect();
            return IsHeldBy(parent);
        });
    }
    // The same for an object the caller connected already: HandOn(held).
    template <class Parent>
    T* HandOnTo(const Parent& parent)
    {
        return HandOn(IsHeldBy(parent));
    }

private:
    template <class>
    friend class VQmtMadeObject;

    template <class Parent>
    bool IsHeldBy(const Parent& parent) const
    {
        return mObject != nullptr && parent.GetRootProperty().IsConnectedSrcObject(mObject) &&
               mObject->GetDocument() == parent.GetDocument();
    }

    T* mObject = nullptr;
    bool mMade = false;
};
