#include "scene/shading/VQmtConstantEntryView.h"

#include "scene/shading/VQmtEntryViewSides.h"

const char* const VQmtConstantEntryView::sEntryType = "VQmtConstantEntry";

VQmtConstantEntryView::VQmtConstantEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : VQmtEntryView(entry, asSource, false)
{
    if (create && !IsValid()) {
        Create();
    }
}

VQmtConstantEntryView::~VQmtConstantEntryView() {}

const char* VQmtConstantEntryView::EntryType() const
{
    return sEntryType;
}

const char* VQmtConstantEntryView::GetConstantName() const
{
    return IsValid() ? QmtEntrySideName(*this) : "";
}

void VQmtConstantEntryView::SetConstantName(const char* name)
{
    if (IsValid()) {
        QmtSetEntrySideName(*this, name);
    }
}
