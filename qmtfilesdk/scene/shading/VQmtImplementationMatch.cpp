/*
 * Tests an object's render API, language and their versions against four stored texts. The
 * constructor settles the texts, and Match hands each to Fits with its property name, stopping at
 * the first that fails.
 */
#include "scene/shading/VQmtImplementationMatch.h"

#include "scene/shading/VQmtImplementation.h"

#include <cstring>

const char* const VQmtImplementationMatch::sAny = "*";

// A null argument becomes "*", so it puts no condition on its property.
VQmtImplementationMatch::VQmtImplementationMatch(const char* api, const char* apiVersion, const char* language,
                                                 const char* languageVersion)
    : mApi(api != nullptr ? api : sAny), mApiVersion(apiVersion != nullptr ? apiVersion : sAny),
      mLanguage(language != nullptr ? language : sAny),
      mLanguageVersion(languageVersion != nullptr ? languageVersion : sAny)
{
}

namespace {

bool Fits(const VQmtObject& object, const char* property, const VString& wanted)
{
    if (std::strcmp(wanted.Buffer(), VQmtImplementationMatch::sAny) == 0) {
        return true;
    }
    // A property that is missing or cannot be read as a string does not fit, whatever the wanted
    // text is.
    VString value("");
    const VQmtProperty found = object.FindProperty(property);
    return found.IsValid() && found.Get(&value, eQmtString) && std::strcmp(value.Buffer(), wanted.Buffer()) == 0;
}

} // namespace

bool VQmtImplementationMatch::Match(const VQmtObject* object) const
{
    // A null object fails even when all four texts are "*".
    return object != nullptr && Fits(*object, VQmtImplementation::sRenderAPI, mApi) &&
           Fits(*object, VQmtImplementation::sRenderAPIVersion, mApiVersion) &&
           Fits(*object, VQmtImplementation::sLanguage, mLanguage) &&
           Fits(*object, VQmtImplementation::sLanguageVersion, mLanguageVersion);
}
