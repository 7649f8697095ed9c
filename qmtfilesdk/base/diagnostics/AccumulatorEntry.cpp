/*
 * Holds the texts of one notification entry, with a list of heap strings that it allocates, copies
 * deeply and deletes itself. Lookup by text uses a hash map filled lazily: each search first takes
 * in the details appended since the last one, then checks its hit against the live list, which
 * callers can alter. The map changes inside a const method, so concurrent lookups on one entry
 * need a lock outside.
 */
#include "base/diagnostics/AccumulatorEntry.h"

AccumulatorEntry::AccumulatorEntry(AEClass entryClass, const VString& name, const VString& description, VString detail,
                                   bool mute)
    : mMute(mute), mClass(entryClass), mName(name), mDescription(description)
{
    if (!detail.IsEmpty()) {
        mDetails.Add(new VString(detail));
    }
}

AccumulatorEntry::AccumulatorEntry(const AccumulatorEntry& other, bool withoutDetails)
    : mMute(other.mMute), mClass(other.mClass), mName(other.mName), mDescription(other.mDescription)
{
    if (!withoutDetails) {
        for (int i = 0; i < other.mDetails.GetCount(); ++i) {
            mDetails.Add(new VString(*other.mDetails.GetAt(i)));
        }
    }
}

AccumulatorEntry::~AccumulatorEntry()
{
    // Strings added through GetDetails are deleted here too, so they must come from new and have
    // no other owner.
    for (int i = 0; i < mDetails.GetCount(); ++i) {
        delete mDetails.GetAt(i);
    }
    mDetails.Clear();
}

VString* AccumulatorEntry::GetDetail(int index) const
{
    if (index < 0 || index >= mDetails.GetCount()) {
        return nullptr;
    }
    return mDetails.GetAt(index);
}

namespace {
// The text as detail comparisons see it: up to its first zero byte.
std::string Key(const VString& text)
{
    return std::string(static_cast<const char*>(text));
}
} // namespace

int AccumulatorEntry::FindDetail(const VString& text) const
{
    const int count = mDetails.GetCount();
    // Fewer details than were indexed means some were removed, so the stored positions can't be
    // relied on.
    if (mIndexed > count) {
        mDetailIndex.clear();
        mIndexed = 0;
    }
    for (; mIndexed < count; ++mIndexed) {
        const VString* detail = mDetails.GetAt(mIndexed);
        // emplace leaves an existing key alone, so for the details "a", "b", "a" the text "a"
        // keeps position 0.
        if (detail != nullptr)
            mDetailIndex.emplace(Key(*detail), mIndexed);
    }
    const auto found = mDetailIndex.find(Key(text));
    if (found == mDetailIndex.end())
        return -1;
    const VString* detail = mDetails.GetAt(found->second);
    if (detail != nullptr && *detail == text)
        return found->second;
    // A detail was changed in place: index the details again.
    mDetailIndex.clear();
    mIndexed = 0;
    for (int i = 0; i < count; ++i) {
        const VString* each = mDetails.GetAt(i);
        if (each != nullptr && *each == text)
            return i;
    }
    return -1;
}
