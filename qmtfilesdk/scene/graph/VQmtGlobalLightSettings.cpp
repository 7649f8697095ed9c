/*
 * Stores global light, fog and shadow values, keeping the fog range and the shadow intensity in
 * bounds as they are set. The two fog distance setters each clamp against the other's stored
 * value, which keeps 0 <= start <= end and makes their order of calls matter.
 * RestoreDefaultSettings and assignment write the members directly, so they must keep that rule
 * themselves.
 */
#include "scene/graph/VQmtGlobalLightSettings.h"

namespace {

const char* const kErrors[] = {"Index out of range."};
const double kMaxShadowIntensity = 300.0;

} // namespace

VQmtGlobalLightSettings::VQmtGlobalLightSettings()
    : mFogEnable(false), mFogMode(eLinear), mFogStart(0.0), mFogEnd(0.0), mFogDensity(0.0), mShadowEnable(false),
      mShadowIntensity(0.0), mError(kErrors, 1)
{
    RestoreDefaultSettings();
}

VQmtGlobalLightSettings::~VQmtGlobalLightSettings() = default;

void VQmtGlobalLightSettings::SetAmbientColor(VQmtColor color)
{
    mAmbientColor = color;
}

VQmtColor VQmtGlobalLightSettings::GetAmbientColor() const
{
    return mAmbientColor;
}

void VQmtGlobalLightSettings::SetFogEnable(bool enable)
{
    mFogEnable = enable;
}

bool VQmtGlobalLightSettings::GetFogEnable() const
{
    return mFogEnable;
}

void VQmtGlobalLightSettings::SetFogColor(VQmtColor color)
{
    mFogColor = color;
}

VQmtColor VQmtGlobalLightSettings::GetFogColor() const
{
    return mFogColor;
}

void VQmtGlobalLightSettings::SetFogMode(EFogMode mode)
{
    mFogMode = mode;
}

VQmtGlobalLightSettings::EFogMode VQmtGlobalLightSettings::GetFogMode() const
{
    return mFogMode;
}

void VQmtGlobalLightSettings::SetFogDensity(double density)
{
    mFogDensity = density;
}

double VQmtGlobalLightSettings::GetFogDensity() const
{
    return mFogDensity;
}

// To move the range up, set the end first: with the default end of 1000, a start of 2000 is stored
// as 1000.
void VQmtGlobalLightSettings::SetFogStart(double start)
{
    if (start > mFogEnd)
        mFogStart = mFogEnd;
    else if (start < 0.0)
        mFogStart = 0.0;
    else
        mFogStart = start;
}

double VQmtGlobalLightSettings::GetFogStart() const
{
    return mFogStart;
}

// To move the range down, set the start first: with the default start of 0.3, an end of 0.2 is
// stored as 0.3.
void VQmtGlobalLightSettings::SetFogEnd(double end)
{
    mFogEnd = end > mFogStart ? end : mFogStart;
}

double VQmtGlobalLightSettings::GetFogEnd() const
{
    return mFogEnd;
}

void VQmtGlobalLightSettings::SetShadowEnable(bool enable)
{
    mShadowEnable = enable;
}

bool VQmtGlobalLightSettings::GetShadowEnable() const
{
    return mShadowEnable;
}

// An intensity of 450 is stored as 300, and -5 as 0.
void VQmtGlobalLightSettings::SetShadowIntensity(double intensity)
{
    if (intensity < 0.0)
        mShadowIntensity = 0.0;
    else
        mShadowIntensity = intensity < kMaxShadowIntensity ? intensity : kMaxShadowIntensity;
}

double VQmtGlobalLightSettings::GetShadowIntensity() const
{
    return mShadowIntensity;
}

void VQmtGlobalLightSettings::AddShadowPlane(VQmtShadowPlane plane)
{
    mShadowPlanes.push_back(plane);
}

int VQmtGlobalLightSettings::GetShadowPlaneCount() const
{
    return static_cast<int>(mShadowPlanes.size());
}

VQmtGlobalLightSettings::VQmtShadowPlane* VQmtGlobalLightSettings::GetShadowPlane(int index)
{
    // Negative values must be caught before the cast to size_t below, which would turn -1 into a
    // huge index.
    if (index < 0 || index >= GetShadowPlaneCount()) {
        mError.SetLastErrorID(eIndexOutOfRange);
        return nullptr;
    }
    return &mShadowPlanes[static_cast<size_t>(index)];
}

void VQmtGlobalLightSettings::RemoveAllShadowPlanes()
{
    // Swapping with an empty temporary also gives up the vector's storage, which clear() would
    // keep.
    std::vector<VQmtShadowPlane>().swap(mShadowPlanes);
}

void VQmtGlobalLightSettings::RestoreDefaultSettings()
{
    mAmbientColor.Set(0.4, 0.4, 0.4, 0.0);
    mFogEnable = false;
    mFogColor.Set(1.0, 1.0, 1.0, 0.0);
    mFogMode = eLinear;
    // Written directly rather than through the setters: from the constructor's 0 to 0 range,
    // SetFogStart(0.3) would store 0.
    mFogStart = 0.3;
    mFogEnd = 1000.0;
    mFogDensity = 0.002;
    mShadowEnable = false;
    mShadowIntensity = 0.0;
    RemoveAllShadowPlanes();
}

VQmtGlobalLightSettings& VQmtGlobalLightSettings::operator=(const VQmtGlobalLightSettings& other)
{
    // Needed for correctness, since removing the planes below would empty the source list in a
    // self-assignment. The error state is not copied.
    if (&other == this)
        return *this;
    mAmbientColor = other.mAmbientColor;
    mFogEnable = other.mFogEnable;
    mFogColor = other.mFogColor;
    mFogMode = other.mFogMode;
    mFogStart = other.mFogStart;
    mFogEnd = other.mFogEnd;
    mFogDensity = other.mFogDensity;
    mShadowEnable = other.mShadowEnable;
    mShadowIntensity = other.mShadowIntensity;
    RemoveAllShadowPlanes();
    mShadowPlanes = other.mShadowPlanes;
    return *this;
}

VError& VQmtGlobalLightSettings::GetError()
{
    return mError;
}

int VQmtGlobalLightSettings::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtGlobalLightSettings::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}
