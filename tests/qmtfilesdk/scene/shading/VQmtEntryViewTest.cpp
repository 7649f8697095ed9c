/*
 * Checks how an entry view claims one side of a binding table entry by writing its type name
 * there, and how validity is then judged by comparing that name with the view's own. The other
 * side must never change.
 */
#include "scene/shading/VQmtEntryView.h"
#include "scene/shading/VQmtBindingTableEntry.h"

#include <gtest/gtest.h>

namespace {

// A view of another kind, built the way derived views are.
class PropertyView : public VQmtEntryView
{
public:
    // Passes false to the base, since a virtual call made during base construction would reach the
    // base's EntryType and stamp "QmtUnknownEntry". The type is therefore written in this
    // constructor's body.
    PropertyView(VQmtBindingTableEntry* entry, bool asSource, bool create) : VQmtEntryView(entry, asSource, false)
    {
        if (create && !IsValid()) {
            Create();
        }
    }
    const char* EntryType() const override { return "VQmtPropertyEntry"; }
};

} // namespace

TEST(EntryViewTest, NullEntryIsNeverValid)
{
    VQmtEntryView view(nullptr, true, true);
    EXPECT_FALSE(view.IsValid());
    EXPECT_FALSE(view.Create());
    EXPECT_STREQ(view.EntryType(), "QmtUnknownEntry");
}

TEST(EntryViewTest, BaseViewWritesOnlyItsSide)
{
    VQmtBindingTableEntry entry;
    EXPECT_STREQ(entry.GetEntryType(true), "QmtUnknownEntry");
    EXPECT_STREQ(entry.GetEntryType(false), "QmtUnknownEntry");

    // Both sides start with a foreign type, so the one the view rewrites can be told from the one
    // it leaves.
    entry.SetEntryType("Other", true);
    entry.SetEntryType("Other", false);
    VQmtEntryView view(&entry, false, true);
    EXPECT_STREQ(entry.GetEntryType(false), "QmtUnknownEntry");
    EXPECT_STREQ(entry.GetEntryType(true), "Other");
    EXPECT_TRUE(view.IsValid());
    EXPECT_FALSE(VQmtEntryView(&entry, true, false).IsValid());
}

TEST(EntryViewTest, DerivedViewWritesItsOwnKind)
{
    VQmtBindingTableEntry entry;
    PropertyView probe(&entry, true, false);
    EXPECT_FALSE(probe.IsValid());
    EXPECT_TRUE(probe.Create());
    EXPECT_TRUE(probe.IsValid());
    EXPECT_STREQ(entry.GetEntryType(true), "VQmtPropertyEntry");
    EXPECT_STREQ(entry.GetEntryType(false), "QmtUnknownEntry");

    // The comparison is exact.
    entry.SetEntryType("vqmtpropertyentry", false);
    EXPECT_FALSE(PropertyView(&entry, false, false).IsValid());
    PropertyView created(&entry, false, true);
    EXPECT_TRUE(created.IsValid());

    // Copying an entry takes its side types along.
    VQmtBindingTableEntry copy(entry);
    EXPECT_STREQ(copy.GetEntryType(false), "VQmtPropertyEntry");
}
