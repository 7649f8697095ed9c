#pragma once

#include <vector>

#include "base/core/VError.h"
#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector4.h"

// The scene's global lighting: ambient colour, fog, shadows and a list of
// shadow planes.
class VQmtGlobalLightSettings
{
public:
    enum EFogMode : int
    {
        eLinear = 0,
        eExponential = 1,
        eExponentialSquared = 2
    };

    enum EError : int
    {
        eIndexOutOfRange = 0
    };

    class VQmtShadowPlane
    {
    public:
        VQmtShadowPlane() : mEnable(true), mOrigin(0.0, 0.0, 0.0), mNormal(0.0, 1.0, 0.0) {}

        bool mEnable;
        VQmtVector4 mOrigin;
        VQmtVector4 mNormal;
    };

    VQmtGlobalLightSettings();
    ~VQmtGlobalLightSettings();
    VQmtGlobalLightSettings(const VQmtGlobalLightSettings&) = delete;

    void SetAmbientColor(VQmtColor color);
    VQmtColor GetAmbientColor() const;

    void SetFogEnable(bool enable);
    bool GetFogEnable() const;
    void SetFogColor(VQmtColor color);
    VQmtColor GetFogColor() const;
    void SetFogMode(EFogMode mode);
    EFogMode GetFogMode() const;
    void SetFogDensity(double density);
    double GetFogDensity() const;
    // Stores the start clamped to [0, fog end].
    void SetFogStart(double start);
    double GetFogStart() const;
    // Stores the larger of the end and the fog start.
    void SetFogEnd(double end);
    double GetFogEnd() const;

    void SetShadowEnable(bool enable);
    bool GetShadowEnable() const;
    // Stores the intensity clamped to [0, 300].
    void SetShadowIntensity(double intensity);
    double GetShadowIntensity() const;

    void AddShadowPlane(VQmtShadowPlane plane);
    int GetShadowPlaneCount() const;
    // The stored plane, valid until the planes next change; null and error
    // eIndexOutOfRange for an index out of range.
    VQmtShadowPlane* GetShadowPlane(int index);
    void RemoveAllShadowPlanes();

    // Every value back to its default, shadow planes removed.
    void RestoreDefaultSettings();

    // Copies every value as it stands (fog range included, unclamped).
    VQmtGlobalLightSettings& operator=(const VQmtGlobalLightSettings& other);

    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

private:
    VQmtColor mAmbientColor;
    bool mFogEnable;
    VQmtColor mFogColor;
    EFogMode mFogMode;
    double mFogStart;
    double mFogEnd;
    double mFogDensity;
    bool mShadowEnable;
    double mShadowIntensity;
    std::vector<VQmtShadowPlane> mShadowPlanes;
    VError mError;
};
