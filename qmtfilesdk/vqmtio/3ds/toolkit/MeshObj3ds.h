#pragma once

// The mesh objects of a 3DS mesh or project file:
// named objects holding an N_TRI_OBJECT with the mesh's vertices, faces,
// texture vertices, material groups, smoothing groups and settings.
//
// The counts of the record are 32-bit so that a mesh too large for a file
// can be told from a small one: the file holds at most 65,535 vertices,
// texture vertices, vertex flags, faces and faces of a material group, and
// PutMesh3ds refuses a record with more (ERR_INVALID_DATA, ErrDetail3ds
// names the count) before it writes anything, as it refuses names longer
// than the file holds (ERR_STRING_TOO_LONG).

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

// The array bits of InitMeshObjField3ds and RelMeshObjField3ds.
enum : uint16_t
{
    InitVertexArray3ds = 0x01,
    InitTextArray3ds = 0x02,
    InitFaceArray3ds = 0x04,
    InitMatArray3ds = 0x08,
    InitSmoothArray3ds = 0x10,
    InitProcData3ds = 0x20,
    InitVFlagArray3ds = 0x40
};

struct meshmap3ds
{
    uint16_t mapType;
    float tileX, tileY;
    float iconX, iconY, iconZ;
    float iconScale;
    float iconMatrix[12];
    float planarWidth, planarHeight, cylinderHeight;
};

struct matgroup3ds
{
    char name[kRecordNameSize3ds]; // at most 16 characters in a file
    uint32_t faceCount;
    uint16_t* faceIndices; // owned, faceCount entries, or null
};

struct mesh3ds
{
    char name[kRecordNameSize3ds]; // at most 10 characters in a file
    bool hidden;
    bool visibleInLofter;
    bool matte;
    bool castsNoShadow;
    bool fastDisplay;
    bool receivesNoShadow;
    bool frozen;
    uint32_t vertexCount;
    point3ds* vertices;
    uint32_t vertexFlagCount;
    uint16_t* vertexFlags;
    uint32_t texVertexCount;
    textvert3ds* texVertices;
    bool hasMapping;
    meshmap3ds mapping;
    float localMatrix[12];
    uint32_t faceCount;
    face3ds* faces;
    uint32_t* smoothGroups; // faceCount entries
    bool hasBoxMap;
    char boxMaps[6][kRecordNameSize3ds]; // at most 16 characters each in a file
    uint8_t meshColor;
    uint32_t matGroupCount;
    matgroup3ds* matGroups;
    bool isProcedural;
    uint32_t procDataSize;
    char procName[kRecordNameSize3ds]; // at most 12 characters in a file
    uint8_t* procData;
};

void InitMeshObj3ds(mesh3ds** mesh, uint32_t vertexCount, uint32_t faceCount, uint16_t options);
void InitMeshObjField3ds(mesh3ds* mesh, uint16_t bits);
void RelMeshObjField3ds(mesh3ds* mesh, uint16_t bits);
void RelMeshObj3ds(mesh3ds** mesh);
void InitMatArrayIndex3ds(mesh3ds* mesh, uint32_t group, uint32_t count);
void PutMesh3ds(database3ds* db, mesh3ds* mesh);
void GetMeshEntryChunk3ds(chunk3ds* chunk, mesh3ds** mesh);
void GetMeshByName3ds(database3ds* db, const char* name, mesh3ds** mesh);
void GetMeshByIndex3ds(database3ds* db, uint32_t index, mesh3ds** mesh);
uint32_t GetMeshCount3ds(database3ds* db);
void GetMeshNameList3ds(database3ds* db, namelist3ds** list);
uint16_t GetMeshMatCount3ds(chunk3ds* chunk);
void DeleteMeshByName3ds(database3ds* db, const char* name);
void DeleteMeshByIndex3ds(database3ds* db, uint32_t index);
void CopyMeshByName3ds(database3ds* destination, database3ds* source, const char* name);
void CopyMeshByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
