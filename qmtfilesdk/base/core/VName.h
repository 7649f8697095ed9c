#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

class VOwnedStrings;

// The name of a thing: the name it was first given, the name in use (after
// any conversion for a target naming rule) and the namespace part that a
// renaming step split off.
class VName
{
public:
    VName(const char* name = "");
    // Copies the initial and current names; the namespace is not copied.
    VName(const VName& other);
    ~VName();

    // Assigns the initial and current names; the namespace keeps its value.
    VName& operator=(const VName& other);

    // Sets the initial name and also the current name.
    void SetInitialName(const char* name);
    void SetCurrentName(const char* name);
    void SetNameSpace(const char* nameSpace);

    const char* GetInitialName() const { return mInitialName; }
    const char* GetCurrentName() const { return mCurrentName; }
    const char* GetNameSpace() const { return mNameSpace; }

    // True when the current name differs from the initial name.
    bool IsRenamed() const;

    // Appends the namespace levels split at separator, innermost first, to
    // levels, which owns them (those added before a failure too).
    void GetNameSpaceArray(char separator, VOwnedStrings& levels) const;

private:
    VString mInitialName;
    VString mCurrentName;
    VString mNameSpace;
};
