#include "scene/shading/VQmtEntryView.h"

#include <cstring>

#include "scene/shading/VQmtBindingTableEntry.h"

const char* const VQmtEntryView::sEntryType = "QmtUnknownEntry";

VQmtEntryView::VQmtEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : mAsSource(asSource), mEntry(entry)
{
    if (create && mEntry != nullptr) {
        mEntry->SetEntryType(sEntryType, mAsSource);
    }
}

VQmtEntryView::~VQmtEntryView() {}

bool VQmtEntryView::IsValid() const
{
    if (mEntry == nullptr) {
        return false;
    }
    const char* type = mEntry->GetEntryType(mAsSource);
    return type != nullptr && std::strcmp(type, EntryType()) == 0;
}

bool VQmtEntryView::Create()
{
    if (mEntry == nullptr) {
        return false;
    }
    mEntry->SetEntryType(EntryType(), mAsSource);
    return true;
}

const char* VQmtEntryView::EntryType() const
{
    return sEntryType;
}
