#pragma once

// The lights of a 3DS mesh or project file: named
// objects holding an N_DIRECT_LIGHT chunk, a spot light when that holds a
// DL_SPOTLIGHT.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

enum : uint32_t
{
    UseShadowMap3ds = 0,
    UseRayTraceShadow3ds = 1
};

enum : uint32_t
{
    Circular3ds = 0,
    Rectangular3ds = 1
};

struct spotinfo3ds
{
    point3ds target;       // 1, 1, 1
    float hotspot;         // degrees; 44
    float falloff;         // degrees; 45
    float roll;            // 0
    float aspect;          // 1
    bool castShadows;      // DL_SHADOWED
    uint32_t shadowType;   // DL_RAYSHAD for ray traced
    bool localShadow;      // DL_LOCAL_SHADOW, DL_LOCAL_SHADOW2
    float shadowBias;      // 1
    float shadowFilter;    // 3
    int16_t shadowMapSize; // 512
    float rayBias;         // 1
    uint32_t coneShape;    // DL_SPOT_RECTANGULAR for rectangular
    bool coneVisible;      // DL_SEE_CONE
    bool overshoot;        // DL_SPOT_OVERSHOOT
    bool useProjector;     // DL_SPOT_PROJECTOR
    char* projectorName;   // owned, or null (at most 12 characters in a file)
};

struct light3ds
{
    char name[kRecordNameSize3ds]; // at most 10 characters in a file
    point3ds position;
    fcolor3ds color;         // 0.708852 each
    float multiplier;        // 1
    bool isOff;              // DL_OFF
    bool attenuate;          // DL_ATTENUATE
    float innerRange;        // 10
    float outerRange;        // 100
    namelist3ds* excludes;   // owned; one DL_EXCLUDE per name
    spotinfo3ds* spot;       // owned; null for an omni light
};

void InitLight3ds(light3ds** light);
void InitSpotlight3ds(light3ds** light);
void ReleaseLight3ds(light3ds** light);
// Names over 10 characters (the light's, an excluded object's) and a
// projector name over 12 are refused (ERR_STRING_TOO_LONG) before anything
// is written.
void PutLight3ds(database3ds* db, light3ds* light);
void PutOmnilight3ds(database3ds* db, light3ds* light);
void PutSpotlight3ds(database3ds* db, light3ds* light);
void GetLightEntryChunk3ds(chunk3ds* chunk, light3ds** light);
void GetOmnilightByName3ds(database3ds* db, const char* name, light3ds** light);
void GetSpotlightByName3ds(database3ds* db, const char* name, light3ds** light);
void GetOmnilightByIndex3ds(database3ds* db, int32_t index, light3ds** light);
void GetSpotlightByIndex3ds(database3ds* db, int32_t index, light3ds** light);
uint32_t GetOmnilightCount3ds(database3ds* db);
uint32_t GetSpotlightCount3ds(database3ds* db);
void GetOmnilightNameList3ds(database3ds* db, namelist3ds** list);
void GetSpotlightNameList3ds(database3ds* db, namelist3ds** list);
void DeleteOmnilightByName3ds(database3ds* db, const char* name);
void DeleteOmnilightByIndex3ds(database3ds* db, uint32_t index);
void DeleteSpotlightByName3ds(database3ds* db, const char* name);
void DeleteSpotlightByIndex3ds(database3ds* db, uint32_t index);
void CopyOmnilightByName3ds(database3ds* destination, database3ds* source, const char* name);
void CopyOmnilightByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
void CopySpotlightByName3ds(database3ds* destination, database3ds* source, const char* name);
void CopySpotlightByIndex3ds(database3ds* destination, database3ds* source, uint32_t index);
