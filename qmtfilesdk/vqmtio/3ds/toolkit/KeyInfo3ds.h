#pragma once

// The settings of a whole keyframer animation: its length and current
// frame (KFHDR, KFCURTIME) and its active segment (KFSEG), moved between a
// database and small records.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

struct kfkeyinfo3ds
{
    int32_t length;       // frames; 30
    int32_t currentFrame; // 0
};

struct kfsegment3ds
{
    uint8_t use;   // a segment is active
    int32_t begin; // 0
    int32_t end;   // 30
};

struct kfsets3ds
{
    kfkeyinfo3ds keyInfo;
    kfsegment3ds segment;
};

void InitKeyInfo3ds(kfkeyinfo3ds* info);
void InitKfSegment3ds(kfsegment3ds* segment);
void InitKfSets3ds(kfsets3ds** sets);
void ReleaseKfSets3ds(kfsets3ds** sets);
// The four below expect a database with a root; a missing KFDATA is made.
void GetKeyInfo3ds(database3ds* db, kfkeyinfo3ds* info);
void PutKeyInfo3ds(database3ds* db, kfkeyinfo3ds* info);
void GetKfSegment3ds(database3ds* db, kfsegment3ds* segment);
void PutKfSegment3ds(database3ds* db, kfsegment3ds* segment);
void PutKfSets3ds(database3ds* db, kfsets3ds* sets);
void GetKfSets3ds(database3ds* db, kfsets3ds** sets);
void CopyKfSets3ds(database3ds* destination, database3ds* source);
