#include "scene/shading/VQmtBindingsEntryView.h"

#include "scene/shading/VQmtEntryViewSides.h"

const char* const VQmtBindingsEntryView::sEntryType = "VQmtBindingsEntry";

VQmtBindingsEntryView::VQmtBindingsEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : VQmtEntryView(entry, asSource, false)
{
    if (create && !IsValid()) {
        Create();
    }
}

VQmtBindingsEntryView::~VQmtBindingsEntryView() {}

const char* VQmtBindingsEntryView::EntryType() const
{
    return sEntryType;
}

const char* VQmtBindingsEntryView::GetBindingTableName() const
{
    return IsValid() ? QmtEntrySideName(*this) : "";
}

void VQmtBindingsEntryView::SetBindingTableName(const char* name)
{
    if (IsValid()) {
        QmtSetEntrySideName(*this, name);
    }
}
