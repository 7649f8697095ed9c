#pragma once

class VQmtBindingTableEntry;

// Looks at one side of a binding-table entry as a thing of one kind: writes
// the kind's entry type into that side and tells whether the side is of it.
// Derived views supply their entry type; they pass create false to this
// constructor and call Create themselves when asked to create and the side
// is not valid yet.
class VQmtEntryView
{
public:
    static const char* const sEntryType;

    VQmtEntryView(VQmtBindingTableEntry* entry, bool asSource, bool create);
    virtual ~VQmtEntryView();

    // Whether the side holds this view's entry type (exact comparison).
    virtual bool IsValid() const;
    // Writes this view's entry type into the side; false without an entry.
    virtual bool Create();
    virtual const char* EntryType() const;

    VQmtBindingTableEntry* GetEntry() const { return mEntry; }
    bool IsSource() const { return mAsSource; }

private:
    bool mAsSource;
    VQmtBindingTableEntry* mEntry;
};
