#pragma once

#include "base/core/VString.h"
#include "object/queries/VQmtCriteria.h"
#include "object/queries/VQmtObjectFilter.h"

// Accepts shader implementations by shading API, API version, shading
// language and language version. Each criterion names the value that the
// implementation must carry exactly (letter case included), or is the
// wildcard "*", which accepts any value. A plain value object: build one on
// the stack or as a static and hand it to the implementation lookups.
class VQmtImplementationFilter : public VQmtObjectFilter
{
public:
    static const char* sCHR_ANY_SHADING_API;
    static const char* sCHR_ANY_SHADING_API_VERSION;
    static const char* sCHR_ANY_SHADING_LANGUAGE;
    static const char* sCHR_ANY_SHADING_LANGUAGE_VERSION;

    // Four wildcards: every implementation.
    VQmtImplementationFilter();
    VQmtImplementationFilter(const char* shadingAPI, const char* shadingAPIVersion, const char* shadingLanguage,
                             const char* shadingLanguageVersion);

    // True for an implementation whose "ShaderLanguage",
    // "ShaderLanguageVersion", "RenderAPI" and "RenderAPIVersion" meet the
    // criteria; false for anything else.
    bool Match(const VQmtObject* object) const override;

    // Lights, surface materials and textures, derived classes included.
    static bool IsShadingObject(const VQmtObject* object);
    // Objects of exactly the classes light, surface material, texture or
    // environment (derived classes do not pass).
    static VQmtCriteria Criteria();

private:
    VString mShadingAPI;
    VString mShadingAPIVersion;
    VString mShadingLanguage;
    VString mShadingLanguageVersion;
};
