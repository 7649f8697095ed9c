#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VStringListItem.h"
#include "base/core/VString.h"

// Comparisons of the string list. Items are passed as pointers to item
// pointers; search keys as pointers to C strings.
int CompareVStringListSort(const void* a, const void* b);
int CompareVStringListFindEqual(const void* key, const void* item);
int CompareCaseSensitiveVStringList(const void* key, const void* item);

// The ordered list of texts behind VStringList. The list owns its items; an
// item handed in by AddItem or InsertItemAt must come from the global new.
// Its text form joins the items with "~".
template <class TItem>
class VStringListTemplate
{
public:
    VStringListTemplate() {}
    virtual ~VStringListTemplate() { DestroyItems(); }

    int GetCount() const { return mList.GetCount(); }

    int Add(const char* text, uintptr_t reference = 0) { return InsertAt(GetCount(), text, reference); }

    // Inserts a new item before item i (an i past the count appends); returns
    // the index where it stands, or -1 when it could not be stored.
    virtual int InsertAt(int i, const char* text, uintptr_t reference = 0)
    {
        TItem* item = new TItem(text, reference);
        const int index = mList.InsertAt(i, item);
        if (index < 0)
            delete item;
        return index;
    }

    int AddItem(TItem* item) { return InsertItemAt(GetCount(), item); }
    int InsertItemAt(int i, TItem* item) { return mList.InsertAt(i, item); }

    TItem* GetItemAt(int i) const { return mList[i]; }
    TItem* operator[](int i) const { return mList[i]; }

    char* GetStringAt(int i) const
    {
        if (i < 0 || i >= GetCount())
            return nullptr;
        return const_cast<char*>(static_cast<const char*>(mList[i]->mString));
    }

    virtual bool SetStringAt(int i, const char* text)
    {
        if (i < 0 || i >= GetCount())
            return false;
        mList[i]->mString = text ? text : "";
        return true;
    }

    uintptr_t GetReferenceAt(int i) const { return mList[i]->mReference; }
    void SetReferenceAt(int i, uintptr_t reference) { mList[i]->mReference = reference; }

    int Find(TItem& item) const { return mList.Find(&item); }
    int FindItem(TItem* item) const { return mList.Find(item); }

    int FindIndex(uintptr_t reference) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (mList[i]->mReference == reference)
                return i;
        return -1;
    }

    int FindIndex(const char* text) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (mList[i]->mString == text)
                return i;
        return -1;
    }

    uintptr_t FindReference(const char* text) const
    {
        const int i = FindIndex(text);
        return i < 0 ? 0 : mList[i]->mReference;
    }

    // Bisection search ignoring case; the list must have been sorted.
    TItem** FindEqual(const char* text) const { return Search(text, CompareVStringListFindEqual); }

    // Bisection search with exact comparison; the list must be in byte order.
    TItem** FindCaseSensitive(const char* text) const { return Search(text, CompareCaseSensitiveVStringList); }

    // Orders the items by text without regard to case.
    void Sort()
    {
        if (GetCount() > 1)
            qsort(mList.GetArray(), static_cast<size_t>(GetCount()), sizeof(TItem*), CompareVStringListSort);
    }

    virtual void RemoveAt(int i)
    {
        delete mList[i];
        mList.RemoveAt(i);
    }

    void RemoveLast() { RemoveAt(GetCount() - 1); }

    bool Remove(const char* text)
    {
        const int i = FindIndex(text);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }

    bool Remove(TItem& item) { return RemoveIt(item); }

    bool RemoveIt(TItem& item)
    {
        const int i = mList.Find(&item);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }

    virtual void Clear() { DestroyItems(); }

    // Appends the items joined by "~" to out (out is not cleared first).
    virtual void GetText(VString& out) const
    {
        for (int i = 0; i < GetCount(); ++i) {
            if (i > 0)
                out += "~";
            out += mList[i]->mString;
        }
    }

    // Replaces the contents with the items of a "~"-joined text, all with
    // reference 0. A final "~" adds nothing. Returns the index of the last
    // item added, or 0 when none was added.
    virtual int SetText(const char* text)
    {
        const VString work(text ? text : "");
        Clear();
        const char* cursor = work;
        if (*cursor == 0)
            return 0;
        int last = 0;
        for (;;) {
            const char* tilde = strchr(cursor, '~');
            if (!tilde)
                break;
            const VString piece(cursor, static_cast<size_t>(tilde - cursor));
            last = InsertAt(GetCount(), piece, 0);
            cursor = tilde + 1;
        }
        if (*cursor != 0)
            last = InsertAt(GetCount(), cursor, 0);
        return last;
    }

protected:
    VStringListTemplate(const VStringListTemplate&) = delete;
    VStringListTemplate& operator=(const VStringListTemplate&) = delete;

    void DestroyItems()
    {
        for (int i = 0; i < GetCount(); ++i)
            delete mList[i];
        mList.Clear();
    }

    TItem** Search(const char* text, int (*compare)(const void*, const void*)) const
    {
        if (GetCount() == 0)
            return nullptr;
        const VString key(text ? text : "");
        const char* keyText = key;
        return static_cast<TItem**>(
            bsearch(&keyText, mList.GetArray(), static_cast<size_t>(GetCount()), sizeof(TItem*), compare));
    }

    VArrayTemplate<TItem*> mList;
};
