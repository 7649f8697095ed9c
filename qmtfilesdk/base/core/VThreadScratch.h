#pragma once

#include <pthread.h>

#include <new>

// One object of T for each thread, made on the thread's first use and
// given back when the thread ends; Tag keeps the objects of two uses of the
// same type apart.
//
// A thread_local object with a destructor is registered for the end of its
// thread when it is first used, and the C library ends the program when
// that registration finds no memory. Here the thread's object is reached
// through a plain pointer and given back through a thread key: making the
// object or storing it under the key fails with std::bad_alloc, which the
// caller's road handles like any other want of memory. The main thread's
// object stays until the program ends.
template <class T, class Tag>
class VThreadScratch
{
public:
    // This thread's object (made with its default constructor on first use);
    // throws std::bad_alloc when it cannot be made.
    static T& Get()
    {
        if (sObject != nullptr)
            return *sObject;
        const Key& key = TheKey();
        if (!key.mMade)
            throw std::bad_alloc();
        T* object = new T();
        if (pthread_setspecific(key.mKey, object) != 0) {
            delete object;
            throw std::bad_alloc();
        }
        sObject = object;
        return *object;
    }

    // This thread's object when it was made, else null; never makes one.
    static T* Find() noexcept { return sObject; }

private:
    struct Key
    {
        Key() { mMade = pthread_key_create(&mKey, &Release) == 0; }
        pthread_key_t mKey;
        bool mMade;
    };

    static const Key& TheKey()
    {
        static const Key key;
        return key;
    }

    static void Release(void* object)
    {
        sObject = nullptr;
        delete static_cast<T*>(object);
    }

    static thread_local T* sObject;
};

template <class T, class Tag>
thread_local T* VThreadScratch<T, Tag>::sObject = nullptr;
