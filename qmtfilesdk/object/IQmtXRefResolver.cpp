/*
 * Reads the string value of a url property as a list split at the separator, and makes new
 * resolvers through one process-wide factory. Counting and picking urls both start from the same
 * validity test and string read, so they work on the same list.
 */
#include "object/IQmtXRefResolver.h"

#include "base/files/PathFunctions.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"

#include <atomic>

namespace {

// Separates the urls of one property value.
const char kUrlSeparator[] = "|";

std::atomic<IQmtXRefResolver::Factory> gsFactory{nullptr};

} // namespace

int IQmtXRefResolver::GetUrlCount(const VString& urls)
{
    return urls.GetTokenCount(kUrlSeparator);
}

int IQmtXRefResolver::GetUrlCount(const VQmtProperty& property)
{
    VString value;
    // Validity is tested first, so Get is not called on an invalid property; a value that cannot
    // be read as a string counts as no urls.
    if (!property.IsValid() || !property.Get(&value, eQmtString))
        return 0;
    return GetUrlCount(value);
}

VString IQmtXRefResolver::GetUrl(const VQmtProperty& property, int index)
{
    VString value;
    if (!property.IsValid() || !property.Get(&value, eQmtString))
        return VString("");
    return VCleanPath(value.GetToken(index, kUrlSeparator));
}

bool IQmtXRefResolver::IsRelativeUrl(const VQmtProperty& property, int index)
{
    return GetIsRelativePath(GetUrl(property, index));
}

std::unique_ptr<IQmtXRefResolver> IQmtXRefResolver::Create()
{
    const Factory factory = gsFactory.load();
    return factory != nullptr ? factory() : nullptr;
}

void IQmtXRefResolver::InstallFactory(Factory factory)
{
    gsFactory.store(factory);
}
