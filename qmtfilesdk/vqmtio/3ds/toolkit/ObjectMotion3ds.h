#pragma once

// The keyframer motion of a mesh object or a dummy: one object node with
// position, rotation, scale, morph and hide tracks, a pivot, an instance
// name, a bounding box and a morph smoothing angle, moved between a
// database and one record.

#include <cstdint>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/Database3ds.h"

// The name of the object node of a dummy (its instance name names it).
extern const char DummyName3ds[];

// One morph key's target name: at most 12 characters and a terminator.
struct kfmorphname3ds
{
    char name[kMorphNameSize3ds];
};

struct kfmesh3ds
{
    char name[kRecordNameSize3ds];   // at most 10 characters in a file
    char parent[kRecordNameSize3ds]; // empty for none
    uint16_t flags1, flags2;         // bit 0 of flags2: a morph smoothing angle is written
    point3ds pivot;
    char instance[kRecordNameSize3ds]; // empty for none; at most 10 characters in a file
    point3ds boundMin, boundMax;       // written for dummies only
    uint32_t posCount;
    uint16_t posFlags;
    keyheader3ds* posKeys;
    point3ds* posValues;
    uint32_t rotCount;
    uint16_t rotFlags;
    keyheader3ds* rotKeys;
    kfrotkey3ds* rotValues;
    uint32_t scaleCount;
    uint16_t scaleFlags;
    keyheader3ds* scaleKeys;
    point3ds* scaleValues;
    uint32_t morphCount;
    uint16_t morphFlags;
    keyheader3ds* morphKeys;
    kfmorphname3ds* morphValues;
    uint32_t hideCount;
    uint16_t hideFlags;
    keyheader3ds* hideKeys;
    float morphSmoothAngle; // 24 when made
};

void InitObjectMotion3ds(kfmesh3ds** motion, uint32_t posCount, uint32_t rotCount, uint32_t scaleCount,
                         uint32_t morphCount, uint32_t hideCount);
void ReleaseObjectMotion3ds(kfmesh3ds** motion);
uint32_t GetObjectNodeCount3ds(database3ds* db);
// List names: name.instance for instanced nodes.
void GetObjectNodeNameList3ds(database3ds* db, namelist3ds** list);
void GetObjectMotion3ds(chunk3ds* node, kfmesh3ds** motion);
void GetObjectMotionByName3ds(database3ds* db, const char* name, kfmesh3ds** motion);
void GetObjectMotionByIndex3ds(database3ds* db, uint32_t index, kfmesh3ds** motion);
// Names and instance names over 10 characters are refused.
void PutObjectMotion3ds(database3ds* db, kfmesh3ds* motion);
void DeleteObjectMotionByIndex3ds(database3ds* db, uint32_t index);
void DeleteObjectMotionByName3ds(database3ds* db, const char* name);
void CopyObjectMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
void CopyObjectMotionByName3ds(database3ds* destination, database3ds* source, const char* name);
