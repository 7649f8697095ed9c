#pragma once

// Names a kind of preview: the preview's name ("ThumbnailPreview") and the
// registered class name of the object the preview is ("VQmtImage"). Either
// may be null. A descriptor owns copies of both strings.
class VQmtPreviewDescriptor
{
public:
    VQmtPreviewDescriptor(const char* previewName, const char* previewClassName);
    VQmtPreviewDescriptor(const VQmtPreviewDescriptor& other);
    ~VQmtPreviewDescriptor();

    VQmtPreviewDescriptor& operator=(const VQmtPreviewDescriptor& other);
    // Both pairs of strings present and equal (case-sensitive); a descriptor
    // with a null string equals none, itself included.
    bool operator==(const VQmtPreviewDescriptor& other) const;
    bool operator!=(const VQmtPreviewDescriptor& other) const { return !(*this == other); }

    const char* GetPreviewName() const { return mPreviewName; }
    const char* GetPreviewClassName() const { return mPreviewClassName; }

private:
    char* mPreviewName;
    char* mPreviewClassName;
};
