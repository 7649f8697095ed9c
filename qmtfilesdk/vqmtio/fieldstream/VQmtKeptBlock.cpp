#include "vqmtio/fieldstream/VQmtKeptBlock.h"

#include "base/core/ByteOrder.h"

#include <cstring>
#include <new>

namespace {
// A record's head: its end offset, value count and value bytes, then the
// length of its name, which follows.
constexpr unsigned long kKeptHeadBytes = 13;

std::uint32_t KeptWord(const char* at, bool swap)
{
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof(word));
    return swap ? ReverseBytes(word) : word;
}
} // namespace

void VQmtKeptBlock::Clear()
{
    mForm = EForm::eNone;
    mBytes.clear();
    mEnds.clear();
}

bool VQmtKeptBlock::KeepBinary(const char* bytes, unsigned long length, long start, long limit, bool swap)
{
    Clear();
    if (bytes == nullptr || start < 0 || start > limit)
        return false;
    try {
        unsigned long offset = 0;
        unsigned long previousEnd = 0;
        for (;;) {
            if (length - offset < kKeptHeadBytes)
                return false;
            const char* head = bytes + offset;
            const unsigned long nameLength = static_cast<unsigned char>(head[12]);
            const unsigned long headBytes = kKeptHeadBytes + nameLength;
            if (length - offset < headBytes)
                return false;
            const std::uint32_t end = KeptWord(head, swap);
            if (end == 0) {
                // The end mark, with the name the parse reads with it.
                mBytes.assign(bytes, offset + headBytes);
                mForm = swap ? EForm::eSwappedBinary : EForm::eBinary;
                return true;
            }
            // The record ends after its start and the record before, within
            // the limit and the bytes, and its values fill it: a record
            // with bytes left after its values holds a nested block.
            const long recordStart = start + static_cast<long>(offset);
            const unsigned long long valueBytes = KeptWord(head + 8, swap);
            if (static_cast<long>(end) <= recordStart || end <= previousEnd || static_cast<long>(end) > limit ||
                static_cast<unsigned long long>(end - start) > length ||
                static_cast<unsigned long long>(recordStart) + headBytes + valueBytes != end)
                return false;
            mEnds.emplace_back(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(end - start));
            previousEnd = end;
            offset = static_cast<unsigned long>(end - start);
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
}

bool VQmtKeptBlock::SameBinary(const char* bytes, unsigned long length, long start, long limit, bool swap) const
{
    if (mForm != (swap ? EForm::eSwappedBinary : EForm::eBinary) || bytes == nullptr || start < 0 ||
        start > limit || length < mBytes.size())
        return false;
    // The records end in order: the last ends last.
    if (!mEnds.empty() && start + static_cast<long>(mEnds.back().second) > limit)
        return false;
    size_t from = 0;
    for (const auto& [at, relative] : mEnds) {
        if (std::memcmp(bytes + from, mBytes.data() + from, at - from) != 0 ||
            static_cast<long>(KeptWord(bytes + at, swap)) != start + static_cast<long>(relative))
            return false;
        from = at + sizeof(std::uint32_t);
    }
    return std::memcmp(bytes + from, mBytes.data() + from, mBytes.size() - from) == 0;
}

bool VQmtKeptBlock::KeepText(const char* text, size_t length)
{
    Clear();
    if (text == nullptr || std::memchr(text, '@', length) != nullptr)
        return false;
    try {
        mBytes.assign(text, length);
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    mForm = EForm::eText;
    return true;
}

bool VQmtKeptBlock::SameText(const char* text, size_t length) const
{
    return mForm == EForm::eText && text != nullptr && length == mBytes.size() &&
           std::memcmp(text, mBytes.data(), length) == 0;
}
