#include "api/HPxFileTranslator.h"

namespace {

HPxFileTranslator::FileAccessMode gMode = HPxFileTranslator::kUnknownAccessMode;

} // namespace

HPxFileTranslator::~HPxFileTranslator() = default;

HStatus HPxFileTranslator::reader(const HFileObject&, const HString&, FileAccessMode)
{
    return HStatus::kNotImplemented;
}

HStatus HPxFileTranslator::writer(const HFileObject&, const HString&, FileAccessMode)
{
    return HStatus::kNotImplemented;
}

bool HPxFileTranslator::haveReadMethod() const
{
    return false;
}

bool HPxFileTranslator::haveWriteMethod() const
{
    return false;
}

bool HPxFileTranslator::haveNamespaceSupport() const
{
    return false;
}

bool HPxFileTranslator::canBeOpened() const
{
    return true;
}

HString HPxFileTranslator::defaultExtension() const
{
    return HString();
}

HString HPxFileTranslator::filter() const
{
    return HString("*.*");
}

HPxFileTranslator::HFileKind HPxFileTranslator::identifyFile(const HFileObject&, const char*, short) const
{
    return kNotMyFileType;
}

HPxFileTranslator::FileAccessMode HPxFileTranslator::fileAccessMode()
{
    return gMode;
}

void HPxFileTranslator::setFileAccessMode(FileAccessMode mode)
{
    gMode = mode;
}
