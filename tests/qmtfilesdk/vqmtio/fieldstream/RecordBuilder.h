/*
 * Values encodes each typed value as a code byte followed by its raw bytes, and Rec and Block
 * combine such values with a name and children into a Record tree. File walks that tree depth
 * first: WriteList and WriteRecord call each other and append to one shared byte vector. Offsets
 * count from the start of that vector, so a prefix shifts every end offset by its length.
 */
#pragma once

// Builds binary record lists in memory for the parser tests: each record is
// its 13-byte header (end offset, value count, value byte count, name
// length), the name, the value bytes and an optional nested list.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qmttest {
class Values
{
public:
    Values& C(char c)
    {
        Code('C');
        mBytes.push_back(static_cast<unsigned char>(c));
        return *this;
    }
    Values& I(int32_t v)
    {
        Code('I');
        Raw(&v, 4);
        return *this;
    }
    Values& L(int64_t v)
    {
        Code('L');
        Raw(&v, 8);
        return *this;
    }
    Values& F(float v)
    {
        Code('F');
        Raw(&v, 4);
        return *this;
    }
    Values& D(double v)
    {
        Code('D');
        Raw(&v, 8);
        return *this;
    }
    Values& S(const std::string& s)
    {
        Code('S');
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
        return *this;
    }
    Values& R(const std::string& s)
    {
        Code('R');
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
        return *this;
    }
    // Only byteLength decides how many bytes are read from data; count and encoding are just
    // written out ahead of them.
    Values& Array(char code, uint32_t count, uint32_t encoding, const void* data, uint32_t byteLength)
    {
        Code(code);
        U32(count);
        U32(encoding);
        U32(byteLength);
        Raw(data, byteLength);
        return *this;
    }
    // Appends raw bytes as they are (for malformed values).
    Values& Bytes(const std::string& raw)
    {
        // Adds no code byte, so raw must bring its own if it needs one, yet the whole string
        // counts as one value.
        Raw(raw.data(), raw.size());
        ++mCount;
        return *this;
    }

    int Count() const { return mCount; }
    const std::vector<unsigned char>& Data() const { return mBytes; }

private:
    void Code(char c)
    {
        mBytes.push_back(static_cast<unsigned char>(c));
        ++mCount;
    }
    void U32(uint32_t v) { Raw(&v, 4); }
    // Numbers are copied in the byte order of the machine running the tests.
    void Raw(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        mBytes.insert(mBytes.end(), b, b + n);
    }

    std::vector<unsigned char> mBytes;
    int mCount = 0;
};

struct Record
{
    std::string name;
    Values values;
    std::vector<Record> nested;
    // Tells an empty nested list, which still writes its 13 closing bytes, from no list at all.
    bool hasBlock = false;
};

inline Record Rec(const std::string& name, Values values = Values())
{
    Record r;
    r.name = name;
    r.values = values;
    return r;
}

inline Record Block(const std::string& name, Values values, std::vector<Record> nested)
{
    Record r = Rec(name, values);
    r.nested = std::move(nested);
    r.hasBlock = true;
    return r;
}

// Overwrites four bytes that must already exist; it never grows out.
inline void PutU32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

inline void WriteList(std::vector<unsigned char>& out, const std::vector<Record>& records);

inline void WriteRecord(std::vector<unsigned char>& out, const Record& r)
{
    // Kept as an index because appending may move the vector's storage.
    const size_t start = out.size();
    // Holds the place of the three numbers, since the end offset is known only once the nested
    // list is written. A record "ab" with the single value I(7) at offset 0 gets end 20 (13 + 2 +
    // 5), count 1 and value bytes 5.
    out.resize(out.size() + 12, 0);
    out.push_back(static_cast<unsigned char>(r.name.size()));
    out.insert(out.end(), r.name.begin(), r.name.end());
    out.insert(out.end(), r.values.Data().begin(), r.values.Data().end());
    if (r.hasBlock)
        WriteList(out, r.nested);
    PutU32(out, start, static_cast<uint32_t>(out.size()));
    PutU32(out, start + 4, static_cast<uint32_t>(r.values.Count()));
    PutU32(out, start + 8, static_cast<uint32_t>(r.values.Data().size()));
}

inline void WriteList(std::vector<unsigned char>& out, const std::vector<Record>& records)
{
    for (const Record& r : records)
        WriteRecord(out, r);
    // An all-zero header closes the list, so an empty list is just these 13 bytes.
    out.resize(out.size() + 13, 0);
}

// A whole file: `prefix` bytes of padding, then the list.
inline std::vector<unsigned char> File(const std::vector<Record>& records, size_t prefix = 0)
{
    std::vector<unsigned char> out(prefix, 0);
    WriteList(out, records);
    return out;
}
} // namespace qmttest
