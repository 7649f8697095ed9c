#pragma once

// The mesh settings of a 3DS mesh or project file:
// the master scale, the shadow settings, the ambient light colour and the
// object constants, direct children of MDATA.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

struct meshset3ds
{
    float masterScale;             // MASTER_SCALE; 1
    uint32_t spare;                // not read nor written by the toolkit
    float shadowBias;              // LO_SHADOW_BIAS; 1
    float rayBias;                 // RAY_BIAS; 1
    int16_t shadowMapSize;         // SHADOW_MAP_SIZE; 512
    float shadowFilter;            // SHADOW_FILTER; 3
    fcolor3ds ambientColor;        // AMBIENT_LIGHT (COLOR_F, LIN_COLOR_F); 0.39216 each
    float objectConstants[3];      // O_CONSTS; 0, 0, 0
};

void InitMeshSet3ds(meshset3ds** set);
void ReleaseMeshSet3ds(meshset3ds** set);
void PutMeshSet3ds(database3ds* db, meshset3ds* set);
// Without MDATA the handle is left as it was.
void GetMeshSet3ds(database3ds* db, meshset3ds** set);
// Copies the settings chunks but the ambient light.
void CopyMeshSet3ds(database3ds* destination, database3ds* source);
