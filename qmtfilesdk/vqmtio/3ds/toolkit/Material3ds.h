#pragma once

// The materials of a 3DS file: MAT_ENTRY chunks
// under MDATA (mesh and project files) or under the root (material
// libraries), with their colours, amounts, flags and up to sixteen maps.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

enum : uint32_t
{
    Tile3ds = 1,
    Decal3ds = 2,
    Both3ds = 3
};

enum : uint32_t
{
    Pyramidal3ds = 0,
    SummedArea3ds = 1
};

enum : uint32_t
{
    TintNone3ds = 0,
    TintAlpha3ds = 1,
    TintTwoColor3ds = 2,
    TintThreeColor3ds = 3,
    TintRgb3ds = 4
};

struct bitmap3ds
{
    char name[kRecordNameSize3ds]; // empty: no map; at most 16 characters in a file
    float percent;                 // 0
    uint32_t tiling;               // Tile3ds
    bool ignoreAlpha;
    uint32_t filter;               // Pyramidal3ds
    float blur;
    bool mirror;
    bool negative;
    float uScale, vScale;          // 1, 1
    float uOffset, vOffset;        // 0, 0
    float rotation;
    uint32_t tintType;             // TintNone3ds
    fcolor3ds tint1;               // 0, 0, 0
    fcolor3ds tint2;               // 1, 1, 1
    fcolor3ds redTint;             // 1, 0, 0
    fcolor3ds greenTint;           // 0, 1, 0
    fcolor3ds blueTint;            // 0, 0, 1
    uint32_t dataSize;
    uint8_t* data;                 // owned procedural map data, or null
};

struct material3ds
{
    char name[kRecordNameSize3ds]; // at most 16 characters in a file
    fcolor3ds ambient;
    fcolor3ds diffuse;
    fcolor3ds specular;
    float shininess;
    float shinStrength;
    float reflectBlur;
    float transparency;
    float transFalloff; // negative: falls off inward (MAT_XPFALLIN)
    float selfIllumPct;
    float wireSize;     // 1
    uint32_t shading;   // 3
    bool useReflectBlur;
    bool useTransFalloff;
    bool twoSided;
    bool selfIllum;
    bool additive;
    bool wire;
    bool wireAbsolute;
    bool faceMap;
    bool phongSoft;
    bitmap3ds textureMap;
    bitmap3ds textureMask;
    bitmap3ds texture2Map;
    bitmap3ds texture2Mask;
    bitmap3ds opacityMap;
    bitmap3ds opacityMask;
    bitmap3ds bumpMap;
    bitmap3ds bumpMask;
    bitmap3ds specularMap;
    bitmap3ds specularMask;
    bitmap3ds shininessMap;
    bitmap3ds shininessMask;
    bitmap3ds selfIllumMap;
    bitmap3ds selfIllumMask;
    bitmap3ds reflectionMap; // name and percent only
    bool autoReflect;
    bool autoReflectFirstFrame;
    bool autoReflectFlat;
    int32_t autoReflectSize;     // 100
    int32_t autoReflectNthFrame; // 1
    bitmap3ds reflectionMask;
};

void InitMaterial3ds(material3ds** material);
void ReleaseMaterial3ds(material3ds** material);
void InitBitmap3ds(bitmap3ds* bitmap);
void PutBitmapChunk3ds(chunk3ds* mapChunk, bitmap3ds* bitmap);
void GetBitmapChunk3ds(chunk3ds* mapChunk, bitmap3ds* bitmap);
// A material name or a map name of more than 16 characters is refused
// (ERR_STRING_TOO_LONG) before anything is written.
void PutMaterial3ds(database3ds* db, material3ds* material);
void ReadMatEntryChunk3ds(chunk3ds* entry, material3ds** material);
void GetMaterialByName3ds(database3ds* db, const char* name, material3ds** material);
void GetMaterialByIndex3ds(database3ds* db, uint32_t index, material3ds** material);
uint32_t GetMaterialCount3ds(database3ds* db);
void GetMaterialNameList3ds(database3ds* db, namelist3ds** list);
void DeleteMaterialByName3ds(database3ds* db, const char* name);
void DeleteMaterialByIndex3ds(database3ds* db, uint32_t index);
void CopyMaterialByName3ds(database3ds* destination, database3ds* source, const char* name);
void CopyMaterialByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
