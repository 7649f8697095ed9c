#pragma once

// Change notification of a function curve: the union of the event bits, the
// range of key indices concerned (-1 when none) and the number of events
// merged into it.
constexpr unsigned int kVFCURVEEVENT_NONE = 0x0000;
constexpr unsigned int kVFCURVEEVENT_DEFAULT_VALUE = 0x0001;
constexpr unsigned int kVFCURVEEVENT_KEY = 0x0010;
constexpr unsigned int kVFCURVEEVENT_SELECTION = 0x0100;
constexpr unsigned int kVFCURVEEVENT_DESTROY = 0x0200;
constexpr unsigned int kVFCURVEEVENT_KEY_ADDED = 0x0800;
constexpr unsigned int kVFCURVEEVENT_KEY_REMOVED = 0x1000;
constexpr unsigned int kVFCURVEEVENT_KEY_VALUE = 0x2000;
constexpr unsigned int kVFCURVEEVENT_KEY_TIME = 0x4000;
constexpr unsigned int kVFCURVEEVENT_KEY_DATA = 0x8000;

constexpr unsigned int kVFCURVEEVENT_EDITKEY_ADDED = kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_ADDED;
constexpr unsigned int kVFCURVEEVENT_EDITKEY_REMOVED = kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_REMOVED;
constexpr unsigned int kVFCURVEEVENT_EDITKEY_VALUE = kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_VALUE;
constexpr unsigned int kVFCURVEEVENT_EDITKEY_TIME = kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_TIME;
constexpr unsigned int kVFCURVEEVENT_EDITKEY_DATA = kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_DATA;
constexpr unsigned int kVFCURVEEVENT_EDITKEY_ALL =
    kVFCURVEEVENT_KEY | kVFCURVEEVENT_KEY_VALUE | kVFCURVEEVENT_KEY_TIME | kVFCURVEEVENT_KEY_DATA;

class VFCurveEvent
{
public:
    VFCurveEvent() { Clear(); }

    void Clear()
    {
        mEventType = kVFCURVEEVENT_NONE;
        mKeyIndexStart = -1;
        mKeyIndexStop = -1;
        mEventCount = 0;
    }

    // Merges an event; an index of -1 stands for the whole curve.
    void Add(unsigned int type, int keyIndex)
    {
        mEventType |= type;
        ++mEventCount;
        if (keyIndex < mKeyIndexStart || mKeyIndexStart == -1)
            mKeyIndexStart = keyIndex;
        if (keyIndex > mKeyIndexStop)
            mKeyIndexStop = keyIndex;
    }

    unsigned int mEventType;
    int mKeyIndexStart;
    int mKeyIndexStop;
    int mEventCount;
};
