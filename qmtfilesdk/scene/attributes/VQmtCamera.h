#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A camera: where it stands and looks, its lens, film back and clip planes.
class VQmtCamera : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtCamera, VQmtNodeAttribute)

public:
    enum ECameraProjectionType
    {
        ePerspective = 0,
        eOrthogonal = 1,
    };

    enum ECameraApertureMode
    {
        eHorizAndVert = 0,
        eHorizontal = 1,
        eVertical = 2,
        eFocalLength = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;

    // Every camera property back to its class default.
    void Reset();
    VQmtCamera& operator=(const VQmtCamera& other);

    // Clip planes, clamped to [0.001, 600000]; the other plane follows so
    // that near <= far.
    void SetNearPlane(double distance);
    double GetNearPlane() const;
    void SetFarPlane(double distance);
    double GetFarPlane() const;

    // Focal length in millimetres for a field of view in degrees (0 for 0)
    // over the film back, and the inverse.
    double ComputeFocalLength(double angle) const;
    double ComputeFieldOfView(double focalLength) const;

    VQmtTypedProperty<qmtVectorTemplate3<double>> Position;
    VQmtTypedProperty<qmtVectorTemplate3<double>> UpVector;
    VQmtTypedProperty<qmtVectorTemplate3<double>> InterestPosition;
    VQmtTypedProperty<double> FilmWidth;
    VQmtTypedProperty<double> FilmHeight;
    VQmtTypedProperty<double> FilmSqueezeRatio;
    VQmtTypedProperty<int> ApertureMode;
    VQmtTypedProperty<double> FieldOfView;
    VQmtTypedProperty<double> FocalLength;
    VQmtTypedProperty<double> NearPlane;
    VQmtTypedProperty<double> FarPlane;
    VQmtTypedProperty<int> ProjectionType;

    VString mBackgroundMediaName;
    VString mBackgroundFileName;

protected:
    VQmtCamera(VQmtSdkManager& manager, const char* name);
    ~VQmtCamera() override;
};
