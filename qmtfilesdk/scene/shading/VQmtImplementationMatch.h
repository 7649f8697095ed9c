#pragma once

#include "base/core/VString.h"
#include "scene/processing/VQmtImplementationFilter.h"

// An implementation filter on the four texts that name what an
// implementation targets: render API and its version, shading language and
// its version. "*" accepts any value; other texts compare exactly.
class VQmtImplementationMatch : public VQmtImplementationFilter
{
public:
    static const char* const sAny; // "*"

    VQmtImplementationMatch(const char* api, const char* apiVersion, const char* language, const char* languageVersion);

    // True for an object whose four properties fit ("*" also passes an
    // object without the property).
    bool Match(const VQmtObject* object) const override;

private:
    VString mApi;
    VString mApiVersion;
    VString mLanguage;
    VString mLanguageVersion;
};
