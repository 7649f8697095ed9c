#pragma once

// The keyframer motion of lights: an omni light node with position and
// colour tracks, and a spot light node with position, colour, hotspot,
// falloff and roll tracks beside a light target node of the same name,
// moved between a database and one record each.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

struct kfomni3ds
{
    char name[kRecordNameSize3ds];   // at most 10 characters in a file
    char parent[kRecordNameSize3ds]; // empty for none
    uint16_t flags1, flags2;
    uint32_t posCount;
    uint16_t posFlags;
    keyheader3ds* posKeys;
    point3ds* posValues;
    uint32_t colorCount;
    uint16_t colorFlags;
    keyheader3ds* colorKeys;
    fcolor3ds* colorValues; // 1, 1, 1 when made
};

struct kfspot3ds
{
    char name[kRecordNameSize3ds]; // the name of both nodes
    char parent[kRecordNameSize3ds];
    uint16_t flags1, flags2;
    uint32_t posCount;
    uint16_t posFlags;
    keyheader3ds* posKeys;
    point3ds* posValues;
    uint32_t colorCount;
    uint16_t colorFlags;
    keyheader3ds* colorKeys;
    fcolor3ds* colorValues; // 0, 0, 0 when made
    uint32_t hotCount;
    uint16_t hotFlags;
    keyheader3ds* hotKeys;
    float* hotValues; // 90 when made
    uint32_t fallCount;
    uint16_t fallFlags;
    keyheader3ds* fallKeys;
    float* fallValues; // 90 when made
    uint32_t rollCount;
    uint16_t rollFlags;
    keyheader3ds* rollKeys;
    float* rollValues;
    char targetParent[kRecordNameSize3ds];
    uint32_t targetCount;
    uint16_t targetFlags;
    keyheader3ds* targetKeys;
    point3ds* targetValues;
    uint16_t targetFlags1, targetFlags2;
};

void InitOmnilightMotion3ds(kfomni3ds** motion, uint32_t posCount, uint32_t colorCount);
void ReleaseOmnilightMotion3ds(kfomni3ds** motion);
uint32_t GetOmnilightNodeCount3ds(database3ds* db);
void GetOmnilightNodeNameList3ds(database3ds* db, namelist3ds** list);
void GetOmnilightMotion3ds(chunk3ds* node, kfomni3ds** motion);
void GetOmnilightMotionByName3ds(database3ds* db, const char* name, kfomni3ds** motion);
void GetOmnilightMotionByIndex3ds(database3ds* db, uint32_t index, kfomni3ds** motion);
void PutOmnilightMotion3ds(database3ds* db, kfomni3ds* motion);
void DeleteOmnilightMotionByIndex3ds(database3ds* db, uint32_t index);
void DeleteOmnilightMotionByName3ds(database3ds* db, const char* name);
void CopyOmnilightMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
void CopyOmnilightMotionByName3ds(database3ds* destination, database3ds* source, const char* name);

void InitSpotlightMotion3ds(kfspot3ds** motion, uint32_t posCount, uint32_t colorCount, uint32_t hotCount,
                            uint32_t fallCount, uint32_t rollCount, uint32_t targetCount);
void ReleaseSpotlightMotion3ds(kfspot3ds** motion);
uint32_t GetSpotlightNodeCount3ds(database3ds* db);
void GetSpotlightNodeNameList3ds(database3ds* db, namelist3ds** list);
void GetSpotlightMotion3ds(chunk3ds* spot, chunk3ds* target, kfspot3ds** motion);
void GetSpotlightMotionByName3ds(database3ds* db, const char* name, kfspot3ds** motion);
// Fills the record only when both the spot light node and its target are
// there.
void GetSpotlightMotionByIndex3ds(database3ds* db, uint32_t index, kfspot3ds** motion);
void PutSpotlightMotion3ds(database3ds* db, kfspot3ds* motion);
void DeleteSpotlightMotionByIndex3ds(database3ds* db, uint32_t index);
void DeleteSpotlightMotionByName3ds(database3ds* db, const char* name);
void CopySpotlightMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
void CopySpotlightMotionByName3ds(database3ds* destination, database3ds* source, const char* name);
