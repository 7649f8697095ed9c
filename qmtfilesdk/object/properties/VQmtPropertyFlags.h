#pragma once

namespace QmtPropertyFlags {
// The thirteen property flags. Each is held or inherited separately. A
// value may combine flags or carry bits outside the thirteen (a file's flag
// word, a loop over bit numbers): the fixed underlying type makes every such
// value a valid one; the flag code masks what it does not hold.
enum eQmtPropertyFlags : unsigned int
{
    eNone = 0,
    eAnimatable = 1, // written "A" by the scene file writers
    eUser = 2,       // user-defined property, written "U"
    eTemporary = 4,
    eAnimated = 8, // written "+" after the "A"
    eReserved16 = 16,
    eNotSavable = 32, // skipped by the scene file writers
    eUIHidden = 64,
    eUIDisabled = 128,
    eUIGroup = 256,
    eUIBooleanGroup = 512,
    eUIExpanded = 1024,
    eUINoCaption = 2048,
    eUIPanel = 4096,
    eAllFlags = 8191
};
} // namespace QmtPropertyFlags

// The flags word of a property entry: bits 0 to 12 hold the flag values,
// bits 16 to 28 the matching override bits. A set override bit says that the
// entry decides the flag; a clear one that the flag comes from the chain.
struct VQmtPropertyFlags
{
    enum
    {
        kValueMask = 0x1fff,
        kOverrideShift = 16,
        kOverrideMask = 0x1fff0000
    };

    unsigned int mFlags;

    unsigned int GetValues() const { return mFlags & 0xffffu; }
    unsigned int GetOverrides() const { return (mFlags >> kOverrideShift) & 0xffffu; }
    bool HasOverride() const { return (mFlags & kOverrideMask) != 0; }
};
