/*
 * Stores each text once as a key of a process-wide map, so a handle is only a pointer to the
 * record of its text. The map has to be allocated before a handle can take a text, and freeing it
 * destroys the records that handles point to. One mutex guards inserting, allocating and freeing.
 */
#include "base/containers/VQmtStringSymbol.h"

#include <mutex>

VQmtStringSymbolMap* gStringSymbolMap = nullptr;

namespace {
// The table is one for the process, and managers on several threads intern
// names into it at once.
std::mutex& StringSymbolMapMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

VQmtStringSymbol::VQmtStringSymbol(const char* text) : mRecord(nullptr)
{
    if (gStringSymbolMap)
        Intern(text);
}

VQmtStringSymbol& VQmtStringSymbol::operator=(const char* text)
{
    mRecord = nullptr;
    if (gStringSymbolMap && text)
        Intern(text);
    return *this;
}

void VQmtStringSymbol::Intern(const char* text)
{
    std::lock_guard<std::mutex> lock(StringSymbolMapMutex());
    // A text already present gives back its old record, which makes equal texts share one pointer.
    mRecord = gStringSymbolMap->Insert(VString(text), 1).mFirst;
}

const char* VQmtStringSymbol::GetText() const
{
    return mRecord ? static_cast<const char*>(mRecord->GetKey()) : nullptr;
}

void VQmtStringSymbol::AllocateGlobalStringSymbolMap()
{
    std::lock_guard<std::mutex> lock(StringSymbolMapMutex());
    if (!gStringSymbolMap)
        gStringSymbolMap = new VQmtStringSymbolMap;
}

void VQmtStringSymbol::FreeGlobalStringSymbolMap()
{
    std::lock_guard<std::mutex> lock(StringSymbolMapMutex());
    if (gStringSymbolMap) {
        gStringSymbolMap->Clear();
        delete gStringSymbolMap;
        gStringSymbolMap = nullptr;
    }
}
