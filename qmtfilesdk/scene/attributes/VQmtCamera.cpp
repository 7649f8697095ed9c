#include "scene/attributes/VQmtCamera.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

#include <algorithm>
#include <cmath>

QMT_OBJECT_IMPLEMENT(VQmtCamera)

namespace {

const double kMinPlane = 0.001;
const double kMaxPlane = 600000.0;
const double kDegreesToRadians = 0.017453292519943295;
const double kRadiansToDegrees = 57.29577951308232;

} // namespace

VQmtCamera::VQmtCamera(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
{
}

VQmtCamera::~VQmtCamera()
{
}

bool VQmtCamera::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    const QmtPropertyFlags::eQmtPropertyFlags none = QmtPropertyFlags::eNone;
    const QmtPropertyFlags::eQmtPropertyFlags animated =
        static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable | QmtPropertyFlags::eAnimated);
    typedef qmtVectorTemplate3<double> Double3;

    Position.StaticInit(this, "Position", DTDouble3, Double3(0.0, 0.0, -50.0), forceSet, animated);
    UpVector.StaticInit(this, "UpVector", DTDouble3, Double3(0.0, 1.0, 0.0), forceSet, animated);
    InterestPosition.StaticInit(this, "InterestPosition", DTDouble3, Double3(0.0, 0.0, 0.0), forceSet, animated);
    FilmWidth.StaticInit(this, "FilmWidth", DTDouble, 0.816, forceSet, none);
    FilmHeight.StaticInit(this, "FilmHeight", DTDouble, 0.612, forceSet, none);
    FilmSqueezeRatio.StaticInit(this, "FilmSqueezeRatio", DTDouble, 1.0, forceSet, none);
    ApertureMode.StaticInit(this, "ApertureMode", DTEnum, static_cast<int>(eVertical), forceSet, none);
    for (const char* value : {"Horizontal and Vertical", "Horizontal", "Vertical", "Focal Length"}) {
        ApertureMode.AddEnumValue(value);
    }
    FieldOfView.StaticInit(this, "FieldOfView", DTDouble, 40.0, forceSet, animated);
    FieldOfView.SetLimits(1.0, 179.0);
    FocalLength.StaticInit(this, "FocalLength", DTDouble, ComputeFocalLength(40.0), forceSet, animated);
    NearPlane.StaticInit(this, "NearPlane", DTDouble, 10.0, forceSet, none);
    NearPlane.SetLimits(0.0001, kMaxPlane);
    FarPlane.StaticInit(this, "FarPlane", DTDouble, 4000.0, forceSet, none);
    FarPlane.SetLimits(0.0001, kMaxPlane);
    ProjectionType.StaticInit(this, "CameraProjectionType", DTEnum, static_cast<int>(ePerspective), forceSet, none);
    for (const char* value : {"Perspective", "Orthogonal"}) {
        ProjectionType.AddEnumValue(value);
    }
    if (forceSet) {
        const double fieldOfView = static_cast<double>(25.115f);
        FieldOfView.Set(fieldOfView);
        FocalLength.Set(ComputeFocalLength(25.115));
    }
    return true;
}

void VQmtCamera::Reset()
{
    ConstructProperties(true);
    mBackgroundMediaName = VString("");
    mBackgroundFileName = VString("");
}

VQmtCamera& VQmtCamera::operator=(const VQmtCamera& other)
{
    if (&other == this) {
        return *this;
    }
    const VQmtProperty mine[] = {UpVector, InterestPosition, Position, ProjectionType, NearPlane, FarPlane,
                                 ApertureMode, FilmWidth, FilmHeight, FilmSqueezeRatio};
    const VQmtProperty theirs[] = {other.UpVector, other.InterestPosition, other.Position, other.ProjectionType,
                                   other.NearPlane, other.FarPlane, other.ApertureMode, other.FilmWidth,
                                   other.FilmHeight, other.FilmSqueezeRatio};
    for (size_t i = 0; i < sizeof(mine) / sizeof(mine[0]); ++i) {
        if (mine[i].IsValid() && theirs[i].IsValid()) {
            VQmtProperty(mine[i]).CopyValue(theirs[i]);
        }
    }
    mBackgroundMediaName = other.mBackgroundMediaName;
    mBackgroundFileName = other.mBackgroundFileName;
    return *this;
}

void VQmtCamera::SetNearPlane(double distance)
{
    NearPlane.Set(std::min(std::max(distance, kMinPlane), kMaxPlane));
    FarPlane.Set(std::max(FarPlane.Get(), NearPlane.Get()));
}

double VQmtCamera::GetNearPlane() const
{
    return NearPlane.Get();
}

void VQmtCamera::SetFarPlane(double distance)
{
    FarPlane.Set(std::min(std::max(distance, kMinPlane), kMaxPlane));
    NearPlane.Set(std::min(FarPlane.Get(), NearPlane.Get()));
}

double VQmtCamera::GetFarPlane() const
{
    return FarPlane.Get();
}

double VQmtCamera::ComputeFocalLength(double angle) const
{
    if (angle == 0.0) {
        return 0.0;
    }
    const double t = std::tan(0.5 * (angle * kDegreesToRadians));
    if (ApertureMode.Get() == eVertical) {
        return (25.4 * FilmHeight.Get() / t) * 0.5;
    }
    return (25.4 * FilmWidth.Get() * FilmSqueezeRatio.Get() / t) * 0.5;
}

double VQmtCamera::ComputeFieldOfView(double focalLength) const
{
    if (focalLength == 0.0) {
        return 0.0;
    }
    if (ApertureMode.Get() == eVertical) {
        return 2.0 * std::atan((25.4 * FilmHeight.Get() / focalLength) * 0.5) * kRadiansToDegrees;
    }
    return 2.0 * std::atan((25.4 * FilmWidth.Get() * FilmSqueezeRatio.Get() / focalLength) * 0.5) *
           kRadiansToDegrees;
}

VQmtNodeAttribute::EAttributeType VQmtCamera::GetAttributeType() const
{
    return eCamera;
}

VString VQmtCamera::GetTypeName() const
{
    return VString("Camera");
}

VStringList VQmtCamera::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Camera");
    return flags;
}
