#include "base/containers/VQmtStringSymbol.h"

VQmtStringSymbolMap* gStringSymbolMap = nullptr;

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
    mRecord = gStringSymbolMap->Insert(VString(text), 1).mFirst;
}

const char* VQmtStringSymbol::GetText() const
{
    return mRecord ? static_cast<const char*>(mRecord->GetKey()) : nullptr;
}

void VQmtStringSymbol::AllocateGlobalStringSymbolMap()
{
    if (!gStringSymbolMap)
        gStringSymbolMap = new VQmtStringSymbolMap;
}

void VQmtStringSymbol::FreeGlobalStringSymbolMap()
{
    if (gStringSymbolMap) {
        gStringSymbolMap->Clear();
        delete gStringSymbolMap;
        gStringSymbolMap = nullptr;
    }
}
