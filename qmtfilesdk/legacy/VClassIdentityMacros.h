/*
 * Gives a class its runtime identity in two halves: declarations placed inside the class and
 * definitions placed in one source file. VLEGACY_CLASS_REGISTER defines the id as 0, builds the
 * definition around a reference to it and then stores the id returned by VPlug_RegisterClassId, so
 * the object and its definition report the same number. VLEGACY_CLASS_IMPLEMENT supplies the
 * virtual answers from these statics. Its Is compares the class's own id and then asks Base, so a
 * test climbs the base classes until an id matches or the topmost Is decides. Until the
 * registration has run, the id reads 0.
 */
#pragma once

// The class identity that every legacy class answers from statics of its own:
// its id variable, its definition and its name.

#include "legacy/VClassDefinition.h"

// The definition keeps the address of ClassId, so the id has to stay a modifiable variable. In
// VLEGACY_CLASS_REGISTER the registering constant comes last because dynamic initialization within
// a source file follows the order of definition. Ids come from a shared counter: when 3 is the
// next free id, the first class registered gets 3 and the second 4. The order between source files
// is not fixed, so these numbers must not be stored as lasting values. The leading public: also
// applies to members that follow the macro.
#define VLEGACY_CLASS_STATICS()                                                                                        \
public:                                                                                                                \
    static int ClassId;                                                                                                \
    static VClassDefinition ClassDefinition;                                                                           \
    static const char* const ClassName;

// The overrides compile only where a base declares the same six functions virtual with these
// signatures. In VLEGACY_CLASS_IMPLEMENT the calls to Base::Is and to the functions of GroupClass
// are qualified and so bypass virtual dispatch; unqualified, they would come back to the same
// override and recurse without end. GroupClass therefore has to be a base of Class, not Class
// itself. For a class with id 5 whose Base uses the same macro and has id 4, Is(4) fails the first
// comparison and succeeds in Base::Is.
#define VLEGACY_CLASS_IDENTITY()                                                                                       \
    VLEGACY_CLASS_STATICS()                                                                                            \
    bool Is(int pClassId) const override;                                                                              \
    int GetClassId() const override;                                                                                   \
    const char* GetClassIdName() const override;                                                                       \
    VClassDefinition* GetClassDefinition() const override;                                                             \
    int GetClassGroupId() const override;                                                                              \
    const char* GetClassGroupName() const override;

// Defines the identity of Class (derived from Base) answering the class group
// of GroupClass.
#define VLEGACY_CLASS_IMPLEMENT(Class, Base, GroupClass)                                                               \
    bool Class::Is(int pClassId) const                                                                                 \
    {                                                                                                                  \
        return pClassId == ClassId || Base::Is(pClassId);                                                              \
    }                                                                                                                  \
    int Class::GetClassId() const                                                                                      \
    {                                                                                                                  \
        return ClassId;                                                                                                \
    }                                                                                                                  \
    const char* Class::GetClassIdName() const                                                                          \
    {                                                                                                                  \
        return ClassDefinition.GetClassName();                                                                         \
    }                                                                                                                  \
    VClassDefinition* Class::GetClassDefinition() const                                                                \
    {                                                                                                                  \
        return &ClassDefinition;                                                                                       \
    }                                                                                                                  \
    int Class::GetClassGroupId() const                                                                                 \
    {                                                                                                                  \
        return GroupClass::GetClassGroupId();                                                                          \
    }                                                                                                                  \
    const char* Class::GetClassGroupName() const                                                                       \
    {                                                                                                                  \
        return GroupClass::GetClassGroupName();                                                                        \
    }

// Defines the statics of Class: its definition (parent ParentClass) registered
// at load time at the next free class id.
#define VLEGACY_CLASS_REGISTER(Class, Name, ParentClass)                                                               \
    int Class::ClassId = 0;                                                                                            \
    const char* const Class::ClassName = Name;                                                                         \
    VClassDefinition Class::ClassDefinition(Class::ClassId, Name, &ParentClass::ClassDefinition, nullptr);             \
    namespace {                                                                                                        \
    const bool s##Class##Registered = (Class::ClassId = VPlug_RegisterClassId(&Class::ClassDefinition, -1), true);     \
    }
