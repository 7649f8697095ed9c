#pragma once

#include "vqmtio/fieldstream/VChainedFile.h"

#include <cstdint>

// A layer that protects a whole file with a 32-bit CRC (polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF, no reflection, final complement)
// stored most significant byte first in the file's last four bytes.
// Closing a layer in write mode appends the check; CheckCrc tests a file
// read through a layer in read mode.
class VCrcFile : public VChainedFile
{
public:
    static constexpr uint32_t kResidue = 0xC704DD7Bu;

    VCrcFile(int baseOffset, VChainedFile* next, EMode mode, bool ownsNext);
    ~VCrcFile() override;

    void MakeCrcTable();
    // The CRC register after running over every byte of the file; the
    // position is restored afterwards.
    uint32_t ReadCrc();
    bool CheckCrc();
    void Close() override;

private:
    uint32_t mTable[256];
};
