#pragma once

// Fixed-size value vectors shared by the property values and the matrix
// classes: two, three and four components of one type, no heap storage.
// qmtVectorTemplate4<qmtVectorTemplate4<double> > is the 4x4 value type
// (16 doubles, row by row) that backs VQmtMatrix and VQmtXMatrix.

template <typename T>
struct qmtVectorTemplate2
{
    T mData[2];

    qmtVectorTemplate2() : mData{} {}
    qmtVectorTemplate2(T const& a, T const& b) : mData{a, b} {}

    T& operator[](int i) { return mData[i]; }
    T const& operator[](int i) const { return mData[i]; }
    T* Buffer() { return mData; }
    T const* Buffer() const { return mData; }
};

template <typename T>
struct qmtVectorTemplate3
{
    T mData[3];

    qmtVectorTemplate3() : mData{} {}
    qmtVectorTemplate3(T const& a, T const& b, T const& c) : mData{a, b, c} {}

    T& operator[](int i) { return mData[i]; }
    T const& operator[](int i) const { return mData[i]; }
    T* Buffer() { return mData; }
    T const* Buffer() const { return mData; }
};

template <typename T>
struct qmtVectorTemplate4
{
    T mData[4];

    qmtVectorTemplate4() : mData{} {}
    qmtVectorTemplate4(T const& a, T const& b, T const& c, T const& d) : mData{a, b, c, d} {}

    T& operator[](int i) { return mData[i]; }
    T const& operator[](int i) const { return mData[i]; }
    T* Buffer() { return mData; }
    T const* Buffer() const { return mData; }
};

typedef qmtVectorTemplate4<qmtVectorTemplate4<double>> qmtMatrix4x4Storage;
