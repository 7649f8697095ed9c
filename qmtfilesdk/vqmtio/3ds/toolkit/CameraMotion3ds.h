#pragma once

// The keyframer motion of a camera: a camera node with position,
// field-of-view and roll tracks and a camera target node of the same name
// with a position track, moved between a database and one record.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

struct kfcamera3ds
{
    char name[kRecordNameSize3ds];   // the name of both nodes; at most 10 characters in a file
    char parent[kRecordNameSize3ds]; // the camera node's parent; empty for none
    uint16_t flags1, flags2;
    uint32_t posCount;
    uint16_t posFlags;
    keyheader3ds* posKeys;
    point3ds* posValues;
    uint32_t fovCount;
    uint16_t fovFlags;
    keyheader3ds* fovKeys;
    float* fovValues; // 60 when made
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

// Makes the tracks whose counts are not 0 (default keys and values); the
// others stay as they were.
void InitCameraMotion3ds(kfcamera3ds** motion, uint32_t posCount, uint32_t fovCount, uint32_t rollCount,
                         uint32_t targetCount);
void ReleaseCameraMotion3ds(kfcamera3ds** motion);
uint32_t GetCameraNodeCount3ds(database3ds* db);
void GetCameraNodeNameList3ds(database3ds* db, namelist3ds** list);
// Fills the record from a camera node and its target node (or null); a
// track the nodes lack is emptied.
void GetCameraMotion3ds(chunk3ds* camera, chunk3ds* target, kfcamera3ds** motion);
void GetCameraMotionByName3ds(database3ds* db, const char* name, kfcamera3ds** motion);
void GetCameraMotionByIndex3ds(database3ds* db, uint32_t index, kfcamera3ds** motion);
// Replaces the camera and target nodes of the record's name (mesh files
// only; a name over 10 characters is refused).
void PutCameraMotion3ds(database3ds* db, kfcamera3ds* motion);
void DeleteCameraMotionByIndex3ds(database3ds* db, uint32_t index);
void DeleteCameraMotionByName3ds(database3ds* db, const char* name);
void CopyCameraMotionByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
void CopyCameraMotionByName3ds(database3ds* destination, database3ds* source, const char* name);
