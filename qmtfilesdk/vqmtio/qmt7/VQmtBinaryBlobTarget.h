#pragma once

#include "object/datatypes/qmtBlob.h"
#include "vqmtio/qmt7/VQmtBinaryTarget.h"

#include <vector>

// The bytes of a block into a blob. The count comes from the file, so the
// bytes are kept as they arrive (never more than the count) rather than in
// a buffer of the count's size made up front.
class VQmtBinaryBlobTarget : public VQmtBinaryTarget
{
public:
    VQmtBinaryBlobTarget();

    // False for a negative count.
    bool Initialize(int count) override;
    // False when the bytes would pass the count.
    bool AppendData(const char* data, int length) override;
    // The bytes stored, as a blob.
    qmtBlob GetBlob() const;

private:
    int mCount;
    std::vector<char> mBytes;
};
