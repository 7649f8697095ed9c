#pragma once

// The payload records of the chunk catalogue: the typed form of the bytes
// between a chunk's header and its first child. Several tags share one
// record; ChunkCatalogue3ds.cpp says which tag uses which and in what order
// the fields stand in the file. Pointers in a record are owned by it.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Types3ds.h"

// M3D_VERSION, MESH_VERSION, SHADOW_RANGE, KFCURTIME
struct LongData3ds
{
    int32_t value;
};

// INT_PERCENTAGE, SHADOW_MAP_SIZE, SHADOW_SAMPLES, MAT_SHADING,
// MAT_BUMP_PERCENT, NODE_ID
struct ShortData3ds
{
    int16_t value;
};

// MAT_MAP_TILING
struct UShortData3ds
{
    uint16_t value;
};

// MESH_COLOR
struct UByteData3ds
{
    uint8_t value;
};

// FLOAT_PERCENTAGE, MASTER_SCALE, V_GRADIENT, LO_SHADOW_BIAS,
// HI_SHADOW_BIAS, SHADOW_FILTER, RAY_BIAS, DL_SPOT_ROLL, DL_SPOT_ASPECT,
// DL_RAY_BIAS, DL_INNER_RANGE, DL_OUTER_RANGE, DL_MULTIPLIER, MAT_WIRESIZE,
// MAT_MAP_TEXBLUR, MAT_MAP_USCALE, MAT_MAP_VSCALE, MAT_MAP_UOFFSET,
// MAT_MAP_VOFFSET, MAT_MAP_ANG, MORPH_SMOOTH
struct FloatData3ds
{
    float value;
};

// COLOR_F, LIN_COLOR_F
struct ColorFData3ds
{
    float red, green, blue;
};

// COLOR_24, LIN_COLOR_24, MAT_MAP_COL1, MAT_MAP_COL2, MAT_MAP_RCOL,
// MAT_MAP_GCOL, MAT_MAP_BCOL
struct Color24Data3ds
{
    uint8_t red, green, blue;
};

// O_CONSTS, N_DIRECT_LIGHT (the light's position), PIVOT
struct PointData3ds
{
    point3ds point;
};

// BIT_MAP, VIEW_CAMERA, NAMED_OBJECT, PROC_NAME, DL_SPOT_PROJECTOR,
// DL_EXCLUDE, MAT_NAME, MAT_MAPNAME, INSTANCE_NAME, XDATA_APPNAME,
// XDATA_STRING, PARENT_NAME
struct StringData3ds
{
    char* name;
};

// Counted blocks: XDATA_ENTRY, PROC_DATA, the MAT_SXP_ data chunks; also
// the payload of every raw tag (an unknown tag keeps its bytes here).
struct BlockData3ds
{
    uint32_t count;
    uint8_t* bytes;
};

// FOG
struct FogData3ds
{
    float nearPlaneDist, nearPlaneDensity, farPlaneDist, farPlaneDensity;
};

// DISTANCE_CUE
struct DistanceCueData3ds
{
    float nearPlaneDist, nearPlaneDimming, farPlaneDist, farPlaneDimming;
};

// LAYER_FOG
struct LayerFogData3ds
{
    float zmin, zmax, density;
    uint32_t type;
};

// VIEW_TOP, VIEW_BOTTOM, VIEW_LEFT, VIEW_RIGHT, VIEW_FRONT, VIEW_BACK: the
// point stands last in the file.
struct ViewData3ds
{
    point3ds point;
    float value;
};

// VIEW_USER: the point stands last in the file.
struct ViewUserData3ds
{
    point3ds point;
    float values[4];
};

// VIEWPORT_LAYOUT
struct ViewportLayoutData3ds
{
    int16_t values[7];
};

// VIEWPORT_DATA, VIEWPORT_DATA_3 (the name a fixed field of 11 bytes)
struct ViewportData3ds
{
    int16_t values[7];
    float value;
    point3ds point;
    float values2[2];
    char* name;
};

// VIEWPORT_SIZE
struct ViewportSizeData3ds
{
    uint16_t values[4];
};

// POINT_ARRAY
struct PointArrayData3ds
{
    uint16_t count;
    point3ds* points;
};

// POINT_FLAG_ARRAY
struct PointFlagArrayData3ds
{
    uint16_t count;
    int16_t* flags;
};

// FACE_ARRAY
struct FaceArrayData3ds
{
    uint16_t count;
    face3ds* faces;
};

// MSH_MAT_GROUP: faces is null when count is 0.
struct MatGroupData3ds
{
    char* name;
    uint16_t count;
    uint16_t* faces;
};

// TEX_VERTS
struct TexVertsData3ds
{
    uint16_t count;
    textvert3ds* vertices;
};

// SMOOTH_GROUP: no count in the file; one mask per face.
struct SmoothGroupData3ds
{
    uint16_t count;
    uint32_t* groups;
};

// MESH_MATRIX
struct MeshMatrixData3ds
{
    float matrix[12];
};

// MESH_TEXTURE_INFO
struct MeshTextureInfoData3ds
{
    uint16_t mapType;
    float xTiling, yTiling;
    point3ds iconPosition;
    float iconScale;
    float iconMatrix[12];
    float planarIconWidth, planarIconHeight, cylinderIconHeight;
};

// MSH_BOXMAP: one material name per box side.
struct BoxMapData3ds
{
    char* names[6];
};

// DL_SPOTLIGHT
struct SpotlightData3ds
{
    point3ds target;
    float hotspotAngle, falloffAngle;
};

// DL_LOCAL_SHADOW2
struct LocalShadowData3ds
{
    float bias, filter;
    int16_t mapSize;
};

// N_CAMERA
struct CameraData3ds
{
    point3ds position, target;
    float roll, focalLength;
};

// CAM_RANGES
struct CamRangesData3ds
{
    float nearRange, farRange;
};

// MAT_ACUBIC
struct AcubicData3ds
{
    int8_t values[2];
    int16_t flags;
    uint32_t words[2];
};

// KFHDR
struct KfHdrData3ds
{
    int16_t revision;
    char* fileName;
    int32_t animLength;
};

// KFSEG
struct KfSegData3ds
{
    int32_t first, last;
};

// NODE_HDR
struct NodeHdrData3ds
{
    char* objName;
    uint16_t flags1, flags2;
    int16_t parentIndex;
};

// BOUNDBOX
struct BoundBoxData3ds
{
    point3ds min, max;
};

// The size of a morph key's name slot.
const int kMorphNameSize3ds = 13;

// Every track (POS_TRACK_TAG to HIDE_TRACK_TAG): header.keycount key headers
// and as many values: point3ds (position, scale), kfrotkey3ds (rotation),
// fcolor3ds (colour), float (field of view, roll, hotspot, falloff), a
// kMorphNameSize3ds-byte name slot (morph); none for hide.
struct TrackData3ds
{
    trackheader3ds header;
    keyheader3ds* keys;
    void* values;
};
