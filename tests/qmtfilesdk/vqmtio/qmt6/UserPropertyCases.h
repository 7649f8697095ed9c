/*
 * Pairs the making of one user property per row with the record a written file should hold for it,
 * so that a single table drives both sides. AddUserProperties walks the table, creates each
 * property on the node, sets its flags and then picks the value by the data type's enum. The type,
 * letters and value count of a row are not used there; they are the expectations for whoever
 * checks the file. A row's letters must agree with its animatable flag.
 */
#pragma once

#include "base/time/VTime.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/qmtBlob.h"
#include "object/properties/VQmtProperty.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

// The user properties of every basic value type that the scene tests of
// the version-6 files put on their nodes.
namespace qmt6test {

// One user property of every basic value type: its name, data type, flags
// and the record expected for it.
struct UserPropertyCase
{
    const char* mName;
    VQmtDataType* mType;
    // Sets the animatable flag of the property; in the table it goes together with the letter A in
    // mLetters.
    bool mAnimatable;
    const char* mTypeInFile; // null: the data type's own name
    const char* mLetters;
    int mValues; // values after name, type and letters
};

// The two animatable rows, "Steps" and "Weight", are also the ones with a null type name and three
// values. A new row whose type has no case in AddUserProperties keeps the value it was created
// with.
inline const UserPropertyCase kUserProperties[] = {
    {"Flag", &DTBool, false, "bool", "U", 1},
    {"Steps", &DTInteger, true, nullptr, "AU", 3}, // value, then both limits
    {"Ratio", &DTFloat, false, "float", "U", 1},
    {"Weight", &DTDouble, true, nullptr, "AU", 3},
    {"Offset2", &DTDouble2, false, "Vector2D", "U", 2},
    {"Offset3", &DTDouble3, false, "Vector3D", "U", 3},
    {"Offset4", &DTDouble4, false, "Vector4D", "U", 4},
    {"Frame", &DTDouble44, false, "matrix4x4", "U", 16},
    {"Mode", &DTEnum, false, "enum", "U", 2}, // index, then the value texts
    {"Label", &DTString, false, "VString", "U", 1},
    {"Start", &DTTime, false, "VTime", "U", 1},
    {"Target", &DTReferenceObject, false, "object", "U", 0},
    {"Payload", &DTBlob, false, "Blob", "U", 1},
    {"Reach", &DTDistance, false, "Distance", "U", 2},
    {"Stamp", &DTDateTime, false, "DateTime", "U", 1},
    {"Group", &DTCompound, false, "Compound", "U", 0},
};

// The seed shifts the numbers and the time, so nodes given different seeds differ: with seed 2,
// "Steps" is 7, "Ratio" 2.5 and "Start" 3.5 seconds. The bool, enum, string and blob are the same
// for every seed. A property that can't be created ends the function, and the rows after it are
// not added.
inline void AddUserProperties(VQmtNode* node, int seed)
{
    for (const UserPropertyCase& entry : kUserProperties) {
        VQmtProperty property = VQmtProperty::Create(node, entry.mName, *entry.mType, entry.mName);
        ASSERT_TRUE(property.IsValid()) << entry.mName;
        property.ModifyFlag(QmtPropertyFlags::eUser, true);
        property.ModifyFlag(QmtPropertyFlags::eAnimatable, entry.mAnimatable);
        const EQmtType type = entry.mType->GetType();
        switch (type) {
        case eQmtBool:
        {
            bool value = true;
            property.Set(&value, type);
            break;
        }
        case eQmtInteger:
        {
            int value = 5 + seed;
            property.Set(&value, type);
            break;
        }
        case eQmtFloat:
        {
            float value = 0.5f + seed;
            property.Set(&value, type);
            break;
        }
        case eQmtDouble:
        case eQmtDouble2:
        case eQmtDouble3:
        case eQmtDouble4:
        case eQmtDouble44:
        {
            // Sized for the matrix; the smaller types take only the leading values. With seed 1,
            // "Offset3" becomes 1, 1.25, 1.5.
            double values[16];
            for (int i = 0; i < 16; ++i)
                values[i] = seed + i * 0.25;
            property.Set(values, type);
            break;
        }
        case eQmtEnum:
        {
            // The texts are added before the value is set, so that index 1 has a text to refer to,
            // "High".
            property.AddEnumValue("Low");
            property.AddEnumValue("High");
            int value = 1;
            property.Set(&value, type);
            break;
        }
        case eQmtString:
        {
            VString value("text");
            property.Set(&value, type);
            break;
        }
        case eQmtTime:
        {
            VTime value;
            value.SetSecondDouble(1.5 + seed);
            property.Set(&value, type);
            break;
        }
        case eQmtBlob:
        {
            const char bytes[] = {1, 2, 3, 4, 5};
            qmtBlob value(bytes, 5);
            property.Set(&value, type);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace qmt6test
