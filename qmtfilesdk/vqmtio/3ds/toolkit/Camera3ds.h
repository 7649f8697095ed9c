#pragma once

// The cameras of a 3DS mesh file: named objects
// holding an N_CAMERA chunk.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

struct camera3ds
{
    char name[kRecordNameSize3ds]; // at most 10 characters in a file
    point3ds position;             // 0, 0, 0
    point3ds target;               // 1, 1, 1
    float roll;                    // degrees; 0
    float fov;                     // degrees; 45 (the file holds the lens 2400 / fov)
    bool coneVisible;              // CAM_SEE_CONE
    float rangeNear;               // CAM_RANGES; 10
    float rangeFar;                // 1000
};

void InitCamera3ds(camera3ds** camera);
void ReleaseCamera3ds(camera3ds** camera);
// A name of more than 10 characters is refused (ERR_STRING_TOO_LONG)
// before anything is written.
void PutCamera3ds(database3ds* db, camera3ds* camera);
void GetCameraEntry3ds(chunk3ds* chunk, camera3ds** camera);
void GetCameraByName3ds(database3ds* db, const char* name, camera3ds** camera);
void GetCameraByIndex3ds(database3ds* db, uint32_t index, camera3ds** camera);
uint32_t GetCameraCount3ds(database3ds* db);
void GetCameraNameList3ds(database3ds* db, namelist3ds** list);
void DeleteCameraByName3ds(database3ds* db, const char* name);
void DeleteCameraByIndex3ds(database3ds* db, uint32_t index);
void CopyCameraByName3ds(database3ds* destination, database3ds* source, const char* name);
void CopyCameraByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
