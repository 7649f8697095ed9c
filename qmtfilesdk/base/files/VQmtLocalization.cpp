/*
 * Keeps the messages of one locale in a map ordered by id, whose keys and texts are pointers into
 * a pool of private copies. Adding a message pools its texts first and then inserts or replaces
 * the map entry; lookups compare the caller's text with the pooled keys. Pooled copies are freed
 * only in the destructor, so a translation handed out stays readable as long as the table lives,
 * even after its message is replaced.
 */
#include "base/files/VQmtLocalization.h"

#include "base/containers/VMap.h"
#include "base/containers/VSet2.h"

#include <cstdlib>
#include <cstring>

namespace {

struct StringCompare
{
    int operator()(const char* recordKey, const char* key) const { return strcmp(recordKey, key); }
};

// The shared empty text of messages whose source is empty.
const char kEmptyText[] = "";

bool IsEmptyText(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

} // namespace

struct VQmtLocalizationData
{
    VString mLocale;
    VMap<const char*, VQmtLocalizationTriplet, StringCompare> mMessages;
    VSet2<const char*, StringCompare> mPool;
};

VQmtLocalization::VQmtLocalization(const char* locale) : mData(new VQmtLocalizationData)
{
    mData->mLocale = locale != nullptr ? locale : "";
}

VQmtLocalization* VQmtLocalization::Create(const char* locale)
{
    return new VQmtLocalization(locale);
}

// The map goes first because its keys point into the pool. The copies come from strdup, so they
// must be released with free, not delete.
VQmtLocalization::~VQmtLocalization()
{
    mData->mMessages.Clear();
    for (auto it = mData->mPool.Begin(); it != mData->mPool.End(); ++it) {
        free(const_cast<char*>(it->GetData().GetValue()));
    }
    mData->mPool.Clear();
    delete mData;
}

VString VQmtLocalization::GetLocaleName() const
{
    return mData->mLocale;
}

// Returns the one stored copy of a text, making it on first use; null means out of memory. The
// text itself must not be null.
const char* VQmtLocalization::Pool(const char* text)
{
    if (const auto* record = mData->mPool.Find(text)) {
        return record->GetData().GetValue();
    }
    char* copy = strdup(text);
    if (copy == nullptr) {
        return nullptr;
    }
    if (mData->mPool.Insert(copy).mFirst == nullptr) {
        free(copy);
        return nullptr;
    }
    return copy;
}

void VQmtLocalization::AddLocalizedMessage(const char* id, const char* source, const char* target)
{
    if (target == nullptr) {
        return;
    }
    const bool hasId = !IsEmptyText(id);
    const bool hasSource = !IsEmptyText(source);
    if (!hasId && !hasSource) {
        return;
    }

    VQmtLocalizationTriplet triplet;
    triplet.mTarget = Pool(target);
    if (hasSource) {
        triplet.mSource = Pool(source);
    } else {
        // Keeps a null source distinct from an empty one. The shared constant stays out of the
        // pool, since the destructor frees everything in there.
        triplet.mSource = source == nullptr ? nullptr : kEmptyText;
    }
    triplet.mId = hasId ? Pool(id) : triplet.mSource;
    // A null source is a failure only when there was a text to copy.
    if (triplet.mTarget == nullptr || triplet.mId == nullptr || (hasSource && triplet.mSource == nullptr)) {
        return; // out of memory
    }

    if (auto* record = mData->mMessages.Find(triplet.mId)) {
        record->GetData().GetValue() = triplet;
    } else {
        mData->mMessages.Insert(triplet.mId, triplet);
    }
}

const char* VQmtLocalization::GetLocalizedMessage(const char* id, const char* defaultText) const
{
    if (!IsEmptyText(id)) {
        if (const auto* record = mData->mMessages.Find(id)) {
            return record->GetData().GetValue().mTarget;
        }
    }
    return defaultText != nullptr ? defaultText : id;
}

bool VQmtLocalization::HasLocalizedMessage(const char* id) const
{
    if (IsEmptyText(id)) {
        return false;
    }
    const auto* record = mData->mMessages.Find(id);
    return record != nullptr && record->GetData().GetValue().mTarget != nullptr;
}

int VQmtLocalization::GetLocalizedCount() const
{
    return mData->mMessages.GetSize();
}

// Walks from the first entry, so index 3 costs three steps and listing a whole table takes
// quadratic time.
bool VQmtLocalization::GetLocalizedMessageByIndex(int index, VString* id, VString* source, VString* target) const
{
    if (index < 0 || index >= GetLocalizedCount()) {
        return false;
    }
    auto it = mData->mMessages.Begin();
    for (int i = 0; i < index; ++i) {
        ++it;
    }
    const VQmtLocalizationTriplet& triplet = it->GetData().GetValue();
    if (id != nullptr)
        *id = triplet.mId;
    if (source != nullptr)
        *source = triplet.mSource;
    if (target != nullptr)
        *target = triplet.mTarget;
    return true;
}
