#pragma once

// A colour of four floats.
class HColor
{
public:
    HColor() = default;
    HColor(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    bool operator==(const HColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const HColor& o) const { return !(*this == o); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};
