#include "scene/assets/VQmtPreviewDescriptor.h"

#include <cstring>

namespace {

char* CopyText(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

VQmtPreviewDescriptor::VQmtPreviewDescriptor(const char* previewName, const char* previewClassName)
    : mPreviewName(CopyText(previewName)), mPreviewClassName(CopyText(previewClassName))
{
}

VQmtPreviewDescriptor::VQmtPreviewDescriptor(const VQmtPreviewDescriptor& other)
    : mPreviewName(CopyText(other.mPreviewName)), mPreviewClassName(CopyText(other.mPreviewClassName))
{
}

VQmtPreviewDescriptor::~VQmtPreviewDescriptor()
{
    if (!mOwned)
        return;
    delete[] mPreviewName;
    delete[] mPreviewClassName;
}

VQmtPreviewDescriptor& VQmtPreviewDescriptor::operator=(const VQmtPreviewDescriptor& other)
{
    if (&other != this) {
        char* name = CopyText(other.mPreviewName);
        char* className = CopyText(other.mPreviewClassName);
        if (mOwned) {
            delete[] mPreviewName;
            delete[] mPreviewClassName;
        }
        mPreviewName = name;
        mPreviewClassName = className;
        mOwned = true;
    }
    return *this;
}

bool VQmtPreviewDescriptor::operator==(const VQmtPreviewDescriptor& other) const
{
    if (mPreviewName == nullptr || mPreviewClassName == nullptr || other.mPreviewName == nullptr ||
        other.mPreviewClassName == nullptr) {
        return false;
    }
    return std::strcmp(mPreviewName, other.mPreviewName) == 0 &&
           std::strcmp(mPreviewClassName, other.mPreviewClassName) == 0;
}
