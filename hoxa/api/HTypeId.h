/*
 * Wraps one unsigned number and compares it by value.
 */
#pragma once

// Identifier of a node type.
class HTypeId
{
public:
    HTypeId() = default;
    explicit HTypeId(unsigned int id) : mId(id) {}
    // Keeps only the low 8 bits of id: (0x12, 0x134) gives 0x1234.
    HTypeId(unsigned int prefix, unsigned int id) : mId((prefix << 8) | (id & 0xff)) {}

    unsigned int id() const { return mId; }
    bool operator==(const HTypeId& other) const { return mId == other.mId; }
    bool operator!=(const HTypeId& other) const { return mId != other.mId; }

private:
    unsigned int mId = 0;
};
