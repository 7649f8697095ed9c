/*
 * Compares the properties of a live object with a table that a test writes down. ExpectRows looks
 * up each row by name and checks its data type, its value through ExpectValue and its flags
 * through TableFlags. That lookup notices neither the order of the properties nor extra ones, so a
 * test that cares about these also compares RowNames with PropertyNames. MakeManager gives the
 * owning pointer that a fixture keeps for as long as it uses objects made with that manager.
 */
#pragma once

#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyFlags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Shared pieces of the scene attribute tests: a manager that cleans up after
// itself and a checker of property tables (name, data type, default value and
// flags, in creation order).
namespace attrtest {

struct ManagerDeleter
{
    // unique_ptr calls its deleter only for a non-null pointer, so a Create that returned null
    // needs no check here.
    void operator()(VQmtSdkManager* manager) const { manager->Destroy(); }
};
typedef std::unique_ptr<VQmtSdkManager, ManagerDeleter> ManagerPtr;

inline ManagerPtr MakeManager()
{
    return ManagerPtr(VQmtSdkManager::Create());
}

enum class Kind
{
    Bool,
    Int,
    Double,
    Double2,
    Double3,
    String,
    None, // a compound: no value of its own
};

// Numbers are kept as doubles whatever the kind: a bool is 1 or 0 in mV[0], an int converts
// without loss, and places a kind does not use are 0. mKind alone decides what ExpectValue reads.
struct Value
{
    Kind mKind;
    double mV[3];
    // Not owned, so the text has to outlive the row, as a string literal does.
    const char* mText;
};

inline Value B(bool b)
{
    return Value{Kind::Bool, {b ? 1.0 : 0.0, 0, 0}, nullptr};
}
inline Value I(int i)
{
    return Value{Kind::Int, {double(i), 0, 0}, nullptr};
}
inline Value D(double d)
{
    return Value{Kind::Double, {d, 0, 0}, nullptr};
}
inline Value D2(double x, double y)
{
    return Value{Kind::Double2, {x, y, 0}, nullptr};
}
inline Value D3(double x, double y, double z)
{
    return Value{Kind::Double3, {x, y, z}, nullptr};
}
inline Value S(const char* text)
{
    return Value{Kind::String, {0, 0, 0}, text};
}
inline Value NoValue()
{
    return Value{Kind::None, {0, 0, 0}, nullptr};
}

// Flag values that the tables state: 1 animatable, 8 animated, 32 not saved,
// 64 hidden.
inline unsigned int TableFlags(const VQmtProperty& property)
{
    // Only the four flags listed below can enter the result: an animatable and animated property
    // gives 1 | 8 = 9, and any other flag it carries goes unnoticed.
    unsigned int flags = 0;
    for (QmtPropertyFlags::eQmtPropertyFlags flag : {QmtPropertyFlags::eAnimatable, QmtPropertyFlags::eAnimated,
                                                     QmtPropertyFlags::eNotSavable, QmtPropertyFlags::eUIHidden}) {
        flags |= property.GetFlag(flag) ? static_cast<unsigned int>(flag) : 0u;
    }
    return flags;
}

struct PropertyRow
{
    const char* mName;
    // A pointer, so a table built before main only takes the type's address; the type's name is
    // read when a test runs.
    const VQmtDataType* mType;
    Value mDefault;
    unsigned int mFlags;
};

inline void ExpectValue(const VQmtProperty& property, const Value& expected, const char* name)
{
    SCOPED_TRACE(name);
    switch (expected.mKind) {
    case Kind::Bool:
    {
        // Starts as the opposite of the expected value, so a Get that reports success without
        // writing still fails the comparison.
        bool value = !expected.mV[0];
        EXPECT_TRUE(property.Get(&value, eQmtBool));
        EXPECT_EQ(expected.mV[0] != 0.0, value);
        break;
    }
    case Kind::Int:
    {
        // A start value that no sensible row expects, so that an unwritten result shows up.
        int value = -12345;
        EXPECT_TRUE(property.Get(&value, eQmtInteger));
        EXPECT_EQ(static_cast<int>(expected.mV[0]), value);
        break;
    }
    case Kind::Double:
    {
        double value = -12345.0;
        EXPECT_TRUE(property.Get(&value, eQmtDouble));
        EXPECT_DOUBLE_EQ(expected.mV[0], value);
        break;
    }
    case Kind::Double2:
    {
        qmtVectorTemplate2<double> value;
        EXPECT_TRUE(property.Get(&value, eQmtDouble2));
        EXPECT_DOUBLE_EQ(expected.mV[0], value[0]);
        EXPECT_DOUBLE_EQ(expected.mV[1], value[1]);
        break;
    }
    case Kind::Double3:
    {
        qmtVectorTemplate3<double> value;
        EXPECT_TRUE(property.Get(&value, eQmtDouble3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(expected.mV[i], value[i]);
        }
        break;
    }
    case Kind::String:
    {
        VString value;
        EXPECT_TRUE(property.Get(&value, eQmtString));
        EXPECT_STREQ(expected.mText, value.Buffer());
        break;
    }
    case Kind::None:
        break;
    }
}

// Each row's property exists with the row's data type, default value and
// flags.
inline void ExpectRows(const VQmtObject& object, const std::vector<PropertyRow>& rows)
{
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.mName);
        const VQmtProperty property = object.FindProperty(row.mName);
        // A missing property ends the whole walk, since ASSERT returns from this function: later
        // rows are not checked, while the calling test carries on.
        ASSERT_TRUE(property.IsValid());
        EXPECT_STREQ(row.mType->GetName(), property.GetPropertyDataType().GetName());
        ExpectValue(property, row.mDefault, row.mName);
        EXPECT_EQ(row.mFlags, TableFlags(property));
    }
}

// The names of the object's top-level properties in creation order.
inline std::vector<std::string> PropertyNames(const VQmtObject& object)
{
    std::vector<std::string> names;
    const VQmtPropertyHandle root = object.GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        // The walk can go deeper than one level, so children of compound properties are dropped
        // here.
        if (h.GetParent() == root) {
            names.push_back(h.GetName());
        }
    }
    return names;
}

inline std::vector<std::string> RowNames(const std::vector<PropertyRow>& rows)
{
    std::vector<std::string> names;
    for (const PropertyRow& row : rows) {
        names.push_back(row.mName);
    }
    return names;
}

} // namespace attrtest
