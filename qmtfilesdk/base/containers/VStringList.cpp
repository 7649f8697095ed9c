/*
 * Compares list items by text and copies whole lists item by item. The comparison functions have
 * the form qsort and bsearch call, with addresses of array slots, so ItemText and KeyText
 * dereference once more to reach the text.
 */
#include "base/containers/VStringList.h"

#include <strings.h>

#include <cstring>

namespace {
const char* ItemText(const void* slot)
{
    return (*static_cast<VStringListItem* const*>(slot))->GetText();
}

const char* KeyText(const void* key)
{
    return *static_cast<const char* const*>(key);
}
} // namespace

int CompareVStringListSort(const void* a, const void* b)
{
    return strcasecmp(ItemText(a), ItemText(b));
}

int CompareVStringListFindEqual(const void* key, const void* item)
{
    return strcasecmp(KeyText(key), ItemText(item));
}

int CompareCaseSensitiveVStringList(const void* key, const void* item)
{
    return strcmp(KeyText(key), ItemText(item));
}

VStringList::VStringList(const VStringList& other) : VStringListTemplate<VStringListItem>()
{
    CopyFrom(&other);
}

VStringList::~VStringList()
{
    DestroyItems();
}

VStringList& VStringList::operator=(const VStringList& other)
{
    CopyFrom(&other);
    return *this;
}

void VStringList::CopyFrom(const VStringList* other)
{
    // Without this test, copying a list to itself would clear the source before reading it. A null
    // source just leaves the list empty.
    if (other == this)
        return;
    Clear();
    if (!other)
        return;
    for (int i = 0; i < other->GetCount(); ++i)
        InsertAt(GetCount(), other->GetStringAt(i), other->GetReferenceAt(i));
}
