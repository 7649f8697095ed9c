#pragma once

#include "api/HFnDagNode.h"
#include "api/HPoint.h"
#include "api/HSpace.h"
#include "api/HVector.h"

// Function set of cameras: clipping, lens and film back, kept in the
// camera's plugs. Apertures and offsets are in inches, the focal length in
// millimetres, distances in centimetres.
class HFnCamera : public HFnDagNode
{
public:
    enum FilmFit
    {
        kFillFilmFit = 0,
        kHorizontalFilmFit,
        kVerticalFilmFit,
        kOverscanFilmFit,
        kInvalid
    };

    HFnCamera() = default;
    explicit HFnCamera(const HObject& object, HStatus* status = nullptr);
    explicit HFnCamera(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    double nearClippingPlane(HStatus* status = nullptr) const;
    HStatus setNearClippingPlane(double distance);
    double farClippingPlane(HStatus* status = nullptr) const;
    HStatus setFarClippingPlane(double distance);
    bool isClippingPlanes(HStatus* status = nullptr) const;
    HStatus setClippingPlanes(bool on);
    double focalLength(HStatus* status = nullptr) const;
    HStatus setFocalLength(double millimetres);
    double lensSqueezeRatio(HStatus* status = nullptr) const;
    HStatus setLensSqueezeRatio(double ratio);
    FilmFit filmFit(HStatus* status = nullptr) const;
    HStatus setFilmFit(FilmFit fit);
    bool isOrtho(HStatus* status = nullptr) const;
    HStatus setIsOrtho(bool ortho);
    double orthoWidth(HStatus* status = nullptr) const;
    HStatus setOrthoWidth(double width);
    double horizontalFilmAperture(HStatus* status = nullptr) const;
    HStatus setHorizontalFilmAperture(double inches);
    double verticalFilmAperture(HStatus* status = nullptr) const;
    HStatus setVerticalFilmAperture(double inches);
    double horizontalFilmOffset(HStatus* status = nullptr) const;
    HStatus setHorizontalFilmOffset(double inches);
    double verticalFilmOffset(HStatus* status = nullptr) const;
    HStatus setVerticalFilmOffset(double inches);
    double focusDistance(HStatus* status = nullptr) const;
    HStatus setFocusDistance(double distance);
    double centerOfInterest(HStatus* status = nullptr) const;
    HStatus setCenterOfInterest(double distance);

    // The camera looks down its local -Z with +Y up; in world space these
    // follow the camera's path (the first path when the set has none).
    HVector upDirection(HSpace::Space space = HSpace::kObject, HStatus* status = nullptr) const;
    HVector viewDirection(HSpace::Space space = HSpace::kObject, HStatus* status = nullptr) const;
    HPoint eyePoint(HSpace::Space space = HSpace::kObject, HStatus* status = nullptr) const;

private:
    double readNumber(const char* name, HStatus* status) const;
    template <class T>
    HStatus writeValue(const char* name, T value);
    // Writes a value that must be above zero; kInvalidParameter otherwise.
    HStatus writePositive(const char* name, double value);
};
