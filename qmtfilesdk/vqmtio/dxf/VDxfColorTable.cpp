/*
 * Converts between DXF colour numbers and RGB, using the same tables and step arithmetic in both
 * directions. TranslateColor computes a hue colour from the digits of its number. GetACIFromColor
 * first looks for an exact pure colour, then sorts the components and uses their ratios to recover
 * hue, brightness and paleness. Its cutoffs lie between the values that TranslateColor produces,
 * so a change to the tables must be matched there.
 */
#include "vqmtio/dxf/VDxfColorTable.h"

namespace {
// Row 0 is never read; it lets a colour number index the table directly.
const double kDxfPureColors[10][3] = {
    {0.0, 0.0, 0.0},       {1.0, 0.0, 0.0},       {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 1.0, 1.0},
    {0.0, 0.0, 1.0},       {1.0, 0.0, 1.0},       {1.0, 1.0, 1.0}, {0.502, 0.502, 0.502},
    {0.753, 0.753, 0.753},
};
// The hue steps of a band: the full component, the one always 0, the rising one.
const int kDxfStepFull[8] = {4, 4, 4, 4, 4, 3, 2, 1};
// In each column this or kDxfStepFull is 4, so the largest component before dimming is always 1
// and afterwards equals the brightness factor.
const int kDxfStepRising[8] = {0, 1, 2, 3, 4, 4, 4, 4};
// The brightness of the even and odd pairs of the last digit.
const double kDxfBrightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};

// A pale value lies halfway between the plain one and 1: step 0 gives 0.5, step 2 gives 0.75, step
// 4 stays 1.
double DxfStepValue(int step, bool pale)
{
    return pale ? step / 4.0 + (4 - step) / 8.0 : step / 4.0;
}
} // namespace

void VDxfColorTable::TranslateColor(int index, qmtVectorTemplate3<double>& color)
{
    if (index < 1 || index > 255)
        return;
    if (index <= 9) {
        for (int k = 0; k < 3; ++k)
            color[k] = kDxfPureColors[index][k];
        return;
    }
    if (index >= 250) {
        const double grey = (index % 10) * 0.134 + 0.33;
        color[0] = color[1] = color[2] = grey;
        return;
    }
    // For 31, band 0, step 2 and pale give (1, 0.75, 0.5) at full brightness.
    const int band = (index - 10) / 80;
    const int step = (index - 10 - band * 80) / 10;
    const bool pale = index % 2 == 1;
    const double full = DxfStepValue(kDxfStepFull[step], pale);
    const double zero = DxfStepValue(0, pale);
    const double rising = DxfStepValue(kDxfStepRising[step], pale);
    double rgb[3];
    if (band == 0) {
        rgb[0] = full;
        rgb[1] = rising;
        rgb[2] = zero;
    } else if (band == 1) {
        rgb[0] = zero;
        rgb[1] = full;
        rgb[2] = rising;
    } else {
        rgb[0] = rising;
        rgb[1] = zero;
        rgb[2] = full;
    }
    const double brightness = kDxfBrightness[(index % 10) / 2];
    for (int k = 0; k < 3; ++k)
        color[k] = rgb[k] * brightness;
}

int VDxfColorTable::GetACIFromColor(const qmtVectorTemplate3<double>& color)
{
    const double r = color[0];
    const double g = color[1];
    const double b = color[2];
    // Must precede the grey test: 0.502 in all three components is number 8 here, but would become
    // 251 below.
    for (int i = 1; i <= 9; ++i) {
        if (r == kDxfPureColors[i][0] && g == kDxfPureColors[i][1] && b == kDxfPureColors[i][2])
            return i;
    }
    if (r == 0.0 && g == 0.0 && b == 0.0)
        return 250;
    // The components from largest to smallest; equal ones keep the order
    // red, green, blue.
    int order[3] = {0, 1, 2};
    const double value[3] = {r, g, b};
    for (int i = 1; i < 3; ++i) {
        // The strict comparison is what keeps equal components in order.
        for (int j = i; j > 0 && value[order[j]] > value[order[j - 1]]; --j) {
            const int swap = order[j];
            order[j] = order[j - 1];
            order[j - 1] = swap;
        }
    }
    const double largest = value[order[0]];
    const double middle = value[order[1]];
    const double smallest = value[order[2]];
    // Protects the divisions by largest below; the negated form also catches a NaN there.
    if (!(largest > 0.0))
        return 250;
    const double h = smallest / largest;
    if (h > 0.8) {
        const double average = (largest + middle + smallest) / 3.0;
        if (average < 0.4)
            return 250;
        if (average < 0.53)
            return 251;
        if (average < 0.66)
            return 252;
        if (average < 0.8)
            return 253;
        if (average < 0.93)
            return 254;
        return 255;
    }
    const double l = middle / largest;
    const double m = 1.0 - h;
    // The point n eighths of the way from h to 1. Hue steps fall on even eighths, so the odd ones
    // used below separate neighbours. For 31, h is 0.5 and l 0.75, between threshold(3) = 0.6875
    // and threshold(5) = 0.8125, which gives base 30.
    auto threshold = [m, h](int n) { return m * n / 8.0 + h; };
    // Base numbers by (largest, middle) component, for the three steps of
    // the mix between the two: [step][largest][middle].
    static const int kSteps[3][3][3] = {
        {{0, 40, 220}, {60, 0, 120}, {200, 140, 0}},
        {{0, 30, 230}, {70, 0, 110}, {190, 150, 0}},
        {{0, 20, 240}, {80, 0, 100}, {180, 160, 0}},
    };
    int base = 0;
    // The two larger components are nearly equal, so the smallest one alone decides the hue.
    if (l > threshold(7))
        base = order[2] == 2 ? 50 : (order[2] == 0 ? 130 : 210);
    else if (l > threshold(5))
        base = kSteps[0][order[0]][order[1]];
    else if (l > threshold(3))
        base = kSteps[1][order[0]][order[1]];
    else if (l > threshold(1))
        base = kSteps[2][order[0]][order[1]];
    else
        base = order[0] == 0 ? 10 : (order[0] == 1 ? 90 : 170);
    if (largest > 0.85)
        base += 0;
    else if (largest > 0.6)
        base += 2;
    else if (largest > 0.4)
        base += 4;
    else if (largest > 0.2)
        base += 6;
    else
        base += 8;
    // Plain colours have h = 0 and pale ones at least 0.5.
    if (h > 0.2)
        base += 1;
    return base;
}
