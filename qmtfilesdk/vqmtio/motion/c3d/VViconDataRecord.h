#pragma once

class VViconLoaderBase;

// One 3D point of a C3D frame: integer form (three 16-bit words times the
// scale, a residual byte and a camera byte whose top bit marks the point
// not seen) or float form (three floats and a fourth whose negative integer
// part marks the point not seen).
class VViconDataRecord
{
public:
    // 1, or 0 when a read failed (the record then partly filled).
    int Read(VViconLoaderBase& loader, float scale, int skip, double factor);
    // Writes point (three doubles) divided by unit (and by the scale in
    // integer form); integer words that do not fit 16 bits are held at the
    // nearest value that does.
    int Write(VViconLoaderBase& loader, float scale, const double* point, double unit);

    double mX = 0.0;
    double mY = 0.0;
    double mZ = 0.0;
    double mResidual = 0.0;
    short mCameras = 0;
    int mValid = 1;
};
