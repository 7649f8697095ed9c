/*
 * Matches shader implementations against four text criteria, and supplies two tests for the kinds
 * of object that take part in shading. Match checks the class first and then compares one property
 * per criterion through a shared helper, stopping at the first mismatch. The filter's strings are
 * set at construction and not changed by the code here.
 */
#include "scene/processing/VQmtImplementationFilter.h"

#include "object/properties/VQmtProperty.h"
#include "object/queries/VQmtQueryIsA.h"
#include "object/queries/VQmtQueryOperator.h"
#include "scene/attributes/VQmtEnvironment.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/shading/VQmtImplementation.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <cstring>

// Initialized with constants, so they are already set when a filter is built as a static in
// another source file.
const char* VQmtImplementationFilter::sCHR_ANY_SHADING_API = "*";
const char* VQmtImplementationFilter::sCHR_ANY_SHADING_API_VERSION = "*";
const char* VQmtImplementationFilter::sCHR_ANY_SHADING_LANGUAGE = "*";
const char* VQmtImplementationFilter::sCHR_ANY_SHADING_LANGUAGE_VERSION = "*";

namespace {
// Whether the criterion accepts the implementation's property value.
bool ImplementationFilterAccepts(const VString& criterion, const char* wildcard, const VQmtObject& object,
                                 const char* name)
{
    // The wildcard is recognized by its text, not its address, so any "*" a caller passes works.
    if (std::strcmp(criterion, wildcard) == 0)
        return true;
    VString value("");
    const VQmtProperty property = object.FindProperty(name);
    if (property.IsValid())
        property.Get(&value, eQmtString);
    // Versions are compared as text too: "1.0" does not match "1.00". If the object lacks the
    // property, the criterion is compared with the initial value above.
    return std::strcmp(criterion, value) == 0;
}
} // namespace

VQmtImplementationFilter::VQmtImplementationFilter()
    : VQmtImplementationFilter(sCHR_ANY_SHADING_API, sCHR_ANY_SHADING_API_VERSION, sCHR_ANY_SHADING_LANGUAGE,
                               sCHR_ANY_SHADING_LANGUAGE_VERSION)
{
}

VQmtImplementationFilter::VQmtImplementationFilter(const char* shadingAPI, const char* shadingAPIVersion,
                                                   const char* shadingLanguage, const char* shadingLanguageVersion)
    : mShadingAPI(shadingAPI != nullptr ? shadingAPI : ""),
      mShadingAPIVersion(shadingAPIVersion != nullptr ? shadingAPIVersion : ""),
      mShadingLanguage(shadingLanguage != nullptr ? shadingLanguage : ""),
      mShadingLanguageVersion(shadingLanguageVersion != nullptr ? shadingLanguageVersion : "")
{
}

bool VQmtImplementationFilter::Match(const VQmtObject* object) const
{
    if (object == nullptr || !object->Is(VQmtImplementation::ClassId))
        return false;
    return ImplementationFilterAccepts(mShadingLanguage, sCHR_ANY_SHADING_LANGUAGE, *object, "ShaderLanguage") &&
           ImplementationFilterAccepts(mShadingLanguageVersion, sCHR_ANY_SHADING_LANGUAGE_VERSION, *object,
                                       "ShaderLanguageVersion") &&
           ImplementationFilterAccepts(mShadingAPI, sCHR_ANY_SHADING_API, *object, "RenderAPI") &&
           ImplementationFilterAccepts(mShadingAPIVersion, sCHR_ANY_SHADING_API_VERSION, *object, "RenderAPIVersion");
}

bool VQmtImplementationFilter::IsShadingObject(const VQmtObject* object)
{
    return object != nullptr && (object->Is(VQmtLight::ClassId) || object->Is(VQmtSurfaceMaterial::ClassId) ||
                                 object->Is(VQmtTexture::ClassId));
}

// Environments pass this criteria but not IsShadingObject, so the two are not interchangeable.
VQmtCriteria VQmtImplementationFilter::Criteria()
{
    VQmtQuery* combined = VQmtQueryIsA::Create(VQmtLight::ClassId);
    for (const kQmtClassId* id : {&VQmtSurfaceMaterial::ClassId, &VQmtTexture::ClassId, &VQmtEnvironment::ClassId}) {
        VQmtQuery* next = VQmtQueryIsA::Create(*id);
        // Grows a chain to the left: light or material, then that or texture, then that or
        // environment. The references held here are dropped right after joining, which relies on
        // the operator keeping its own to both operands.
        VQmtQuery* joined = VQmtQueryOperator::Create(combined, eQmtQueryOr, next);
        combined->Unref();
        next->Unref();
        combined = joined;
    }
    VQmtCriteria criteria(combined);
    // Released only after the criteria has been built from it.
    combined->Unref();
    return criteria;
}
