#pragma once

#include "object/datatypes/qmtBlob.h"
#include "vqmtio/qmt7/VQmtBinaryDataReader.h"

// The bytes of a blob (sharing its buffer), handed out in place.
class VQmtBinaryBlobReader : public VQmtBinaryDataReader
{
public:
    explicit VQmtBinaryBlobReader(const qmtBlob& blob);

    int GetSize() const override;
    bool GetNextChunk(const char*& data, int& length, int limit) override;

private:
    qmtBlob mBlob;
    int mHanded;
};
