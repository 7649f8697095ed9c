#pragma once

#include "base/math/qmtVectorTemplate.h"

// The DXF colour numbers 1 to 255 and their colours (red, green, blue from
// 0 to 1): the seven pure colours 1 to 7, two greys 8 and 9, hue bands 10
// to 249 (ten steps of brightness and paleness per hue) and the greys 250
// to 255. The reader turns a face's number into its material's colour, the
// writer a material's colour into the number it writes; every number comes
// back to itself, except 10, 50, 90, 130, 170, 210 and 255, whose colours
// are those of 1 to 7.
class VDxfColorTable
{
public:
    // Writes the colour of number index (1 to 255) into color; leaves color
    // as it was for any other number.
    static void TranslateColor(int index, qmtVectorTemplate3<double>& color);
    // The number (1 to 255) of the palette colour nearest in hue, paleness
    // and brightness; 250 (the darkest grey) for a colour whose largest
    // component is not above 0.
    static int GetACIFromColor(const qmtVectorTemplate3<double>& color);
};
