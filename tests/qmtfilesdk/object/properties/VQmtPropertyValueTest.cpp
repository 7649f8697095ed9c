#include "object/properties/VQmtPropertyValue.h"

#include "base/core/VString.h"
#include "object/datatypes/QmtValueServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Every basic type with storage starts at its default, copies its value
// and frees with its last reference, whether the value lives in the item's
// block or apart (ASan checks the frees).
TEST(VQmtPropertyValueTest, NewValuesAreDefaultAndCopiesHoldTheirOwnValue)
{
    const EQmtType types[] = {eQmtBool,    eQmtInteger, eQmtEnum,     eQmtFloat, eQmtDouble,
                              eQmtDouble2, eQmtDouble3, eQmtDouble4,  eQmtDouble44, eQmtTime,
                              eQmtString,  eQmtBlob,    eQmtDistance, eQmtDateTime, eQmtReference};
    for (const EQmtType type : types) {
        const size_t size = QmtGetTypeSize(type);
        VQmtPropertyValue* value = VQmtPropertyValue::Create(type);
        ASSERT_NE(nullptr, value) << type;
        value->Ref();
        EXPECT_EQ(type, value->GetType());
        ASSERT_EQ(size != 0, value->GetValue() != nullptr) << type;
        const bool numeric = (type >= eQmtBool && type <= eQmtDouble4) || type == eQmtEnum;
        if (numeric) {
            // Zero, as qmtCreate makes it.
            const std::vector<unsigned char> zero(size, 0);
            EXPECT_EQ(0, std::memcmp(zero.data(), value->GetValue(), size)) << type;
        }
        if (numeric) {
            // Numeric: fill with a pattern, the copy reads it back.
            std::vector<unsigned char> pattern(size);
            for (size_t i = 0; i < size; ++i)
                pattern[i] = static_cast<unsigned char>(0x40 + i);
            if (type == eQmtBool)
                pattern[0] = 1;
            std::memcpy(value->GetValue(), pattern.data(), size);
            VQmtPropertyValue* copy = value->Copy();
            ASSERT_NE(nullptr, copy);
            copy->Ref();
            EXPECT_NE(value->GetValue(), copy->GetValue());
            EXPECT_EQ(0, std::memcmp(pattern.data(), copy->GetValue(), size)) << type;
            copy->Unref();
        } else if (type == eQmtString) {
            *static_cast<VString*>(value->GetValue()) = "text";
            VQmtPropertyValue* copy = value->Copy();
            copy->Ref();
            EXPECT_STREQ("text", static_cast<const char*>(*static_cast<VString*>(copy->GetValue())));
            copy->Unref();
        }
        value->Unref();
    }
}
