/*
 * Gives typed access to a camera's settings, each read from or written to a named plug when it is
 * called. Getters go through readNumber; setters go through writePositive where the value must be
 * above zero and otherwise through writeValue. The direction and eye calls take a fixed local axis
 * or point and carry it through the matrix that worldOf picks for the space asked for.
 */
#include "api/HFnCamera.h"

HFnCamera::HFnCamera(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnCamera::HFnCamera(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnCamera::type() const
{
    return HFn::kCamera;
}

// The result stays 0.0 when the plug is not found, so the status is needed to tell that from a
// stored zero. The local status lets the steps be chained even when the caller passed null.
double HFnCamera::readNumber(const char* name, HStatus* status) const
{
    HStatus s;
    HPlug p = findPlug(HString(name), &s);
    double v = 0.0;
    if (s) {
        s = p.getValue(v);
    }
    hSetStatus(status, s);
    return v;
}

// T picks the setValue overload, so callers choose the stored type through their argument. The
// template is defined in this file, so code that uses it has to be here as well.
template <class T>
HStatus HFnCamera::writeValue(const char* name, T value)
{
    HStatus s;
    HPlug p = findPlug(HString(name), &s);
    return s ? p.setValue(value) : s;
}

HStatus HFnCamera::writePositive(const char* name, double value)
{
    // Zero, negative values and NaN all fail the comparison, and the plug is then not touched.
    return value > 0.0 ? writeValue(name, value) : HStatus(HStatus::kInvalidParameter);
}

double HFnCamera::nearClippingPlane(HStatus* status) const
{
    return readNumber("nearClipPlane", status);
}

HStatus HFnCamera::setNearClippingPlane(double d)
{
    return writePositive("nearClipPlane", d);
}

double HFnCamera::farClippingPlane(HStatus* status) const
{
    return readNumber("farClipPlane", status);
}

HStatus HFnCamera::setFarClippingPlane(double d)
{
    return writePositive("farClipPlane", d);
}

bool HFnCamera::isClippingPlanes(HStatus* status) const
{
    // A plug that is not found reads as 0.0 and so as false.
    return readNumber("clippingPlanes", status) != 0.0;
}

HStatus HFnCamera::setClippingPlanes(bool on)
{
    return writeValue("clippingPlanes", on ? 1.0 : 0.0);
}

double HFnCamera::focalLength(HStatus* status) const
{
    return readNumber("focalLength", status);
}

HStatus HFnCamera::setFocalLength(double mm)
{
    return writePositive("focalLength", mm);
}

double HFnCamera::lensSqueezeRatio(HStatus* status) const
{
    return readNumber("lensSqueezeRatio", status);
}

HStatus HFnCamera::setLensSqueezeRatio(double ratio)
{
    return writePositive("lensSqueezeRatio", ratio);
}

HFnCamera::FilmFit HFnCamera::filmFit(HStatus* status) const
{
    HStatus s;
    double v = readNumber("filmFit", &s);
    hSetStatus(status, s);
    int fit = static_cast<int>(v);
    // A stored number outside the enum gives kInvalid while the status still says success: 3 is
    // kOverscanFilmFit, 4 is kInvalid. Callers have to look at the result as well as the status.
    return s && fit >= kFillFilmFit && fit <= kOverscanFilmFit ? static_cast<FilmFit>(fit) : kInvalid;
}

HStatus HFnCamera::setFilmFit(FilmFit fit)
{
    // kInvalid is the value after kOverscanFilmFit, so it is refused here and a failed filmFit
    // result cannot be written back.
    if (fit < kFillFilmFit || fit > kOverscanFilmFit) {
        return HStatus::kInvalidParameter;
    }
    return writeValue("filmFit", static_cast<int>(fit));
}

bool HFnCamera::isOrtho(HStatus* status) const
{
    return readNumber("orthographic", status) != 0.0;
}

HStatus HFnCamera::setIsOrtho(bool ortho)
{
    return writeValue("orthographic", ortho);
}

double HFnCamera::orthoWidth(HStatus* status) const
{
    return readNumber("orthographicWidth", status);
}

HStatus HFnCamera::setOrthoWidth(double width)
{
    return writePositive("orthographicWidth", width);
}

double HFnCamera::horizontalFilmAperture(HStatus* status) const
{
    return readNumber("horizontalFilmAperture", status);
}

HStatus HFnCamera::setHorizontalFilmAperture(double inches)
{
    return writePositive("horizontalFilmAperture", inches);
}

double HFnCamera::verticalFilmAperture(HStatus* status) const
{
    return readNumber("verticalFilmAperture", status);
}

HStatus HFnCamera::setVerticalFilmAperture(double inches)
{
    return writePositive("verticalFilmAperture", inches);
}

double HFnCamera::horizontalFilmOffset(HStatus* status) const
{
    return readNumber("horizontalFilmOffset", status);
}

HStatus HFnCamera::setHorizontalFilmOffset(double inches)
{
    // Offsets may be zero or negative, unlike the apertures, so the positive check is left out.
    return writeValue("horizontalFilmOffset", inches);
}

double HFnCamera::verticalFilmOffset(HStatus* status) const
{
    return readNumber("verticalFilmOffset", status);
}

HStatus HFnCamera::setVerticalFilmOffset(double inches)
{
    return writeValue("verticalFilmOffset", inches);
}

double HFnCamera::focusDistance(HStatus* status) const
{
    return readNumber("focusDistance", status);
}

HStatus HFnCamera::setFocusDistance(double d)
{
    return writePositive("focusDistance", d);
}

double HFnCamera::centerOfInterest(HStatus* status) const
{
    return readNumber("centerOfInterest", status);
}

HStatus HFnCamera::setCenterOfInterest(double d)
{
    return writePositive("centerOfInterest", d);
}

namespace {

HMatrix worldOf(const HFnDagNode& fn, HSpace::Space space, HStatus* status)
{
    // Tested before the space, because the object-space branch would otherwise report success for
    // a set with nothing attached.
    if (fn.object().isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HMatrix();
    }
    hSetStatus(status, HStatus::kSuccess);
    // Every space but kWorld gets a default-made matrix, without asking for a path.
    if (space != HSpace::kWorld) {
        return HMatrix();
    }
    // This replaces the success set above with the outcome of the matrix call.
    return fn.dagPath().inclusiveMatrix(status);
}

} // namespace

HVector HFnCamera::upDirection(HSpace::Space space, HStatus* status) const
{
    // The vector is not normalised afterwards, so a scaled path can give a length other than 1.
    return HVector(0, 1, 0) * worldOf(*this, space, status);
}

HVector HFnCamera::viewDirection(HSpace::Space space, HStatus* status) const
{
    return HVector(0, 0, -1) * worldOf(*this, space, status);
}

HPoint HFnCamera::eyePoint(HSpace::Space space, HStatus* status) const
{
    // The origin has to be a point and not a vector, because the answer comes from the translation
    // in the matrix.
    return HPoint(0, 0, 0) * worldOf(*this, space, status);
}
