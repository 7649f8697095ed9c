#pragma once

// Three-dimensional vector of the ray and rotation routines: x, y, z and a
// fourth component w that every built or returned vector holds as 1 and that
// no operation reads.
class VgVector
{
public:
    VgVector() : mData{0.0, 0.0, 0.0, 1.0} {}
    VgVector(double x, double y, double z) : mData{x, y, z, 1.0} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }

    VgVector& operator+=(VgVector const& v);
    VgVector& operator-=(VgVector const& v);
    VgVector& operator*=(double s);
    VgVector& operator/=(double s);
    VgVector operator+(VgVector const& v) const;
    VgVector operator-(VgVector const& v) const;
    VgVector operator*(double s) const;
    VgVector operator/(double s) const;

    // Dot product.
    double operator^(VgVector const& v) const;
    // Cross product.
    VgVector operator*(VgVector const& v) const;
    VgVector& operator*=(VgVector const& v);

    double Length() const;
    // Divides by the length; a vector of length 0 is left unchanged.
    void Normalize();
    VgVector GetNormalizedVector() const;

    // Exact comparison of x, y and z.
    bool operator==(VgVector const& v) const;
    bool operator!=(VgVector const& v) const;

private:
    double mData[4];
};
