/*
 * Computes a checksum over the whole file by reading it back, appends it when a layer in write
 * mode closes and tests it in read mode. Closing for write therefore needs a file that can also be
 * read.
 */
#include "vqmtio/fieldstream/VCrcFile.h"

VCrcFile::VCrcFile(int baseOffset, VChainedFile* next, EMode mode, bool ownsNext)
    : VChainedFile(baseOffset, next, mode, ownsNext)
{
    MakeCrcTable();
}

VCrcFile::~VCrcFile() = default;

void VCrcFile::MakeCrcTable()
{
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry 1 starts as 0x01000000, reaches 0x80000000 after seven shifts and ends as
        // 0x04C11DB7 on the eighth.
        uint32_t entry = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7u : (entry << 1);
        mTable[i] = entry;
    }
}

uint32_t VCrcFile::ReadCrc()
{
    const long saved = GetPosition();
    Seek(2, 0);
    const long size = GetPosition();
    Seek(0, 0);
    uint32_t reg = 0xFFFFFFFFu;
    // Every byte that is really in the file, trailer included; a file
    // shorter than the trailer contributes only what it has.
    for (long i = 0; i < size; ++i) {
        unsigned char byte = 0;
        if (Read(&byte, 1) != 1)
            break;
        reg = (reg << 8) ^ mTable[((reg >> 24) ^ byte) & 0xFFu];
    }
    SetPosition(saved);
    return reg;
}

bool VCrcFile::CheckCrc()
{
    if (GetMode() != eRead)
        return false;
    const long saved = GetPosition();
    Seek(2, 0);
    const long size = GetPosition();
    SetPosition(saved);
    // A file shorter than its trailer cannot carry a valid check.
    if (size < 4)
        return false;
    // A register run on over its own complemented value ends at kResidue, so the trailer need not
    // be read apart.
    return ReadCrc() == kResidue;
}

void VCrcFile::Close()
{
    if (GetMode() == eWrite) {
        // ReadCrc must run before the trailer is written; it puts the position back, and the
        // trailer goes there.
        const uint32_t check = ~ReadCrc();
        const unsigned char trailer[4] = {static_cast<unsigned char>(check >> 24),
                                          static_cast<unsigned char>(check >> 16),
                                          static_cast<unsigned char>(check >> 8), static_cast<unsigned char>(check)};
        Write(trailer, sizeof(trailer));
    }
    VChainedFile::Close();
}
