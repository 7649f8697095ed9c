/*
 * Reads and writes a property name on one side of a binding entry, with each access guarded by
 * IsValid.
 */
#include "scene/shading/VQmtPropertyEntryView.h"

#include "scene/shading/VQmtEntryViewSides.h"

const char* const VQmtPropertyEntryView::sEntryType = "VQmtPropertyEntry";

VQmtPropertyEntryView::VQmtPropertyEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : VQmtEntryView(entry, asSource, false)
{
    // A side that is already valid is left as it is; Create runs only after the base part is fully
    // built.
    if (create && !IsValid()) {
        Create();
    }
}

VQmtPropertyEntryView::~VQmtPropertyEntryView() {}

const char* VQmtPropertyEntryView::EntryType() const
{
    return sEntryType;
}

const char* VQmtPropertyEntryView::GetProperty() const
{
    return IsValid() ? QmtEntrySideName(*this) : "";
}

void VQmtPropertyEntryView::SetProperty(const char* name)
{
    if (IsValid()) {
        QmtSetEntrySideName(*this, name);
    }
}
