#pragma once

// The rendering background of a 3DS mesh or project file: a bitmap name, a
// solid colour and a three-colour vertical gradient, each kept whether used
// or not, and the flag chunk saying which is active.

#include <cstdint>

#include "vqmtio/3ds/toolkit/Database3ds.h"

enum : uint32_t
{
    NoBgnd3ds = 0,
    UseSolidBgnd3ds = 1,
    UseVGradientBgnd3ds = 2,
    UseBitmapBgnd3ds = 3
};

struct background3ds
{
    char* bitmapName;         // owned, or null; BIT_MAP (at most 12 characters)
    fcolor3ds solidColor;     // SOLID_BGND
    float gradientMidpoint;   // V_GRADIENT; 0.5
    fcolor3ds gradientTop;    // the colours under V_GRADIENT
    fcolor3ds gradientMiddle;
    fcolor3ds gradientBottom;
    uint32_t activeKind;      // one of the values above
};

void InitBackground3ds(background3ds** bg);
void ReleaseBackground3ds(background3ds** bg);
// A bitmap name of more than 12 characters is refused (ERR_STRING_TOO_LONG)
// before anything is written.
void PutBackground3ds(database3ds* db, background3ds* bg);
void GetBackground3ds(database3ds* db, background3ds** bg);
void CopyBackground3ds(database3ds* destination, database3ds* source);
