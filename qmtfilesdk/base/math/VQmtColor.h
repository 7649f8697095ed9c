#pragma once

// RGBA colour; every write through the constructor, Set and assignment clamps
// each component to [0, 1] (a value that is not a number passes unchanged).
class VQmtColor
{
public:
    VQmtColor() : mRed(1.0), mGreen(1.0), mBlue(1.0), mAlpha(1.0) {}
    VQmtColor(double red, double green, double blue, double alpha = 1.0);
    VQmtColor(VQmtColor const& c);
    VQmtColor& operator=(VQmtColor const& c);

    VQmtColor& Set(double red, double green, double blue, double alpha = 1.0);
    // All four components in [0, 1].
    bool IsValid() const;

    operator double*() { return &mRed; }
    operator double const*() const { return &mRed; }

    bool operator==(VQmtColor const& c) const;
    bool operator!=(VQmtColor const& c) const;

    double mRed;
    double mGreen;
    double mBlue;
    double mAlpha;
};
