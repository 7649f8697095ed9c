/*
 * Holds a pair of doubles by value and gives access to them by index, as a raw pointer or through
 * arithmetic that returns a new vector or updates in place.
 */
#pragma once

// Two-component vector (texture coordinates and other pairs). Plain value.
class VQmtVector2
{
public:
    VQmtVector2() : mData{0.0, 0.0} {}
    VQmtVector2(double x, double y) : mData{x, y} {}

    // No range check is made: i must be 0 or 1, here and in GetAt and SetAt.
    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double GetAt(int i) const { return mData[i]; }
    void SetAt(int i, double value) { mData[i] = value; }
    void Set(double x, double y)
    {
        mData[0] = x;
        mData[1] = y;
    }
    // Points at the vector's own two doubles, so writes through it change the vector, and it is
    // valid only while the vector lives.
    operator double*() { return mData; }
    operator double const*() const { return mData; }

    VQmtVector2& operator+=(double s);
    VQmtVector2& operator-=(double s);
    VQmtVector2& operator*=(double s);
    VQmtVector2& operator/=(double s);
    VQmtVector2 operator+(double s) const;
    VQmtVector2 operator-(double s) const;
    VQmtVector2 operator*(double s) const;
    VQmtVector2 operator/(double s) const;

    // Component by component.
    VQmtVector2& operator+=(VQmtVector2 const& v);
    VQmtVector2& operator-=(VQmtVector2 const& v);
    VQmtVector2& operator*=(VQmtVector2 const& v);
    VQmtVector2& operator/=(VQmtVector2 const& v);
    VQmtVector2 operator+(VQmtVector2 const& v) const;
    VQmtVector2 operator-(VQmtVector2 const& v) const;
    // Gives a vector, while DotProduct gives the sum of the same products: (1, 2) and (3, 4) yield
    // (3, 8) here and 11 there.
    VQmtVector2 operator*(VQmtVector2 const& v) const;
    VQmtVector2 operator/(VQmtVector2 const& v) const;
    VQmtVector2 operator-() const;

    double DotProduct(VQmtVector2 const& v) const;
    double SquareLength() const;
    double Length() const;
    double Distance(VQmtVector2 const& v) const;
    // A vector of length 0 becomes (0, 0).
    void Normalize();

    // Exact comparison of both components.
    bool operator==(VQmtVector2 const& v) const;
    bool operator!=(VQmtVector2 const& v) const;

private:
    double mData[2];
};
