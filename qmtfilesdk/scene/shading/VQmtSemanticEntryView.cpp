#include "scene/shading/VQmtSemanticEntryView.h"

#include "scene/shading/VQmtEntryViewSides.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char* const VQmtSemanticEntryView::sEntryType = "QmtSemanticEntry";

VQmtSemanticEntryView::VQmtSemanticEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create)
    : VQmtEntryView(entry, asSource, false)
{
    if (create && !IsValid()) {
        Create();
    }
}

VQmtSemanticEntryView::~VQmtSemanticEntryView() {}

const char* VQmtSemanticEntryView::EntryType() const
{
    return sEntryType;
}

namespace {

bool SemanticEntryViewIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the name without its trailing digits, or the whole length when
// no non-digit lies after the first character.
size_t BaseLength(const char* name)
{
    size_t length = std::strlen(name);
    size_t last = length;
    while (last > 0 && SemanticEntryViewIsDigit(name[last - 1])) {
        --last;
    }
    // last - 1 is the position of the last non-digit.
    return last > 1 ? last : length;
}

} // namespace

VString VQmtSemanticEntryView::GetSemantic(bool withIndex) const
{
    const char* name = QmtEntrySideName(*this);
    if (withIndex) {
        return VString(name);
    }
    return VString(name, BaseLength(name));
}

void VQmtSemanticEntryView::SetSemantic(const char* name)
{
    QmtSetEntrySideName(*this, name);
}

int VQmtSemanticEntryView::GetIndex() const
{
    const char* name = QmtEntrySideName(*this);
    const size_t base = BaseLength(name);
    if (base >= std::strlen(name)) {
        return 0;
    }
    // An index too long for an int saturates instead of overflowing.
    errno = 0;
    const long value = std::strtol(name + base, nullptr, 10);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
