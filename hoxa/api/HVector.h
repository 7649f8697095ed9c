/*
 * Holds three public doubles, zero by default, with the operators for vector arithmetic. The
 * operand type picks the meaning of operator*: a vector gives a dot product, a double scales, and
 * a matrix transforms. Simple operators are inline, while the rest need the matrix type or the
 * maths library.
 */
#pragma once

// A forward declaration is enough, as the matrix is only taken by reference.
class HMatrix;

// A direction or offset of three doubles.
class HVector
{
public:
    HVector() = default;
    HVector(double x, double y, double z = 0.0) : x(x), y(y), z(z) {}
    explicit HVector(const double v[3]) : x(v[0]), y(v[1]), z(v[2]) {}

    double length() const;
    HVector normal() const;
    HVector& normalize();
    double operator*(const HVector& other) const;  // dot product
    HVector operator^(const HVector& other) const; // cross product
    HVector operator+(const HVector& other) const { return HVector(x + other.x, y + other.y, z + other.z); }
    HVector operator-(const HVector& other) const { return HVector(x - other.x, y - other.y, z - other.z); }
    HVector operator-() const { return HVector(-x, -y, -z); }
    HVector operator*(double s) const { return HVector(x * s, y * s, z * s); }
    HVector operator/(double s) const { return HVector(x / s, y / s, z / s); }
    // Direction transformed by a matrix (row vector, translation ignored).
    HVector operator*(const HMatrix& m) const;
    // Exact comparison, so rounding makes computed vectors differ; isEquivalent allows a
    // tolerance.
    bool operator==(const HVector& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const HVector& other) const { return !(*this == other); }
    bool isEquivalent(const HVector& other, double tolerance = 1.0e-10) const;
    // There is no range check: every index above 1 reads z.
    double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    HVector rotateBy(double angleX, double angleY, double angleZ) const;

    static const HVector zero;
    static const HVector xAxis;
    static const HVector yAxis;
    static const HVector zAxis;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
