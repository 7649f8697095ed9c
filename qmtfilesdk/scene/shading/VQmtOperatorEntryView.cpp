/*
 * Reads and writes an operator name on one side of a binding entry, with each access guarded by
 * IsValid.
 */
#include "scene/shading/VQmtOperatorEntryView.h"

#include "scene/shading/VQmtEntryViewSides.h"

const char* const VQmtOperatorEntryView::sEntryType = "VQmtOperatorEntry";

VQmtOperatorEntryView::VQmtOperatorEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : VQmtEntryView(entry, asSource, false)
{
    // Done here and not through the base constructor, during which virtual calls would not yet
    // reach this class's EntryType.
    if (create && !IsValid()) {
        Create();
    }
}

VQmtOperatorEntryView::~VQmtOperatorEntryView() {}

const char* VQmtOperatorEntryView::EntryType() const
{
    return sEntryType;
}

const char* VQmtOperatorEntryView::GetOperatorName() const
{
    return IsValid() ? QmtEntrySideName(*this) : "";
}

void VQmtOperatorEntryView::SetOperatorName(const char* name)
{
    if (IsValid()) {
        QmtSetEntrySideName(*this, name);
    }
}
