#pragma once

#include "object/kQmtClassId.h"

#include <atomic>

class VQmtObject;

// A class of a higher layer that the object model names in its interface
// only by pointer (an object's scene and library, its shading
// implementations and their filters, the take-node container that animates
// it). Without the class's definition the object model can neither convert
// such a pointer to the base it knows nor back, nor name the class id. The
// layer above installs both conversions, and the class id when the class
// has one, where the class is complete (Install). Until then every
// conversion answers null and the class id is the invalid one, so a program
// without the higher layer finds no object of the class.
template <class T, class Base = VQmtObject>
class VQmtUpperClass
{
public:
    // The base part of the object; null for null or while nothing is installed.
    static Base* ToBase(T* object)
    {
        const Conversions* installed = sInstalled.load();
        return installed != nullptr && object != nullptr ? installed->mToBase(object) : nullptr;
    }

    // The object as the class; null for null, for an object of another
    // class, or while nothing is installed.
    static T* FromBase(Base* object)
    {
        const Conversions* installed = sInstalled.load();
        return installed != nullptr && object != nullptr ? installed->mFromBase(object) : nullptr;
    }

    // The installed class id (invalid when none was given or before the
    // class is registered).
    static kQmtClassId GetClassId()
    {
        const Conversions* installed = sInstalled.load();
        return installed != nullptr && installed->mClassId != nullptr ? *installed->mClassId : kQmtClassId();
    }

    // Called only where T is complete; classId is the class's own slot,
    // read at each use (registration fills it, release empties it).
    static void Install(const kQmtClassId* classId = nullptr)
    {
        static Conversions conversions{&Up, &Down, nullptr};
        conversions.mClassId = classId;
        sInstalled.store(&conversions);
    }

private:
    struct Conversions
    {
        Base* (*mToBase)(T*);
        T* (*mFromBase)(Base*);
        const kQmtClassId* mClassId;
    };

    static Base* Up(T* object) { return object; }
    static T* Down(Base* object) { return dynamic_cast<T*>(object); }

    inline static std::atomic<const Conversions*> sInstalled{nullptr};
};
