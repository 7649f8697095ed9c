#pragma once

// Names a kind of preview: the preview's name ("ThumbnailPreview") and the
// registered class name of the object the preview is ("VQmtImage"). Either
// may be null. A descriptor owns copies of both strings, except one made of
// texts that live as long as the program (a static descriptor of string
// literals, which must take no memory while the program starts).
class VQmtPreviewDescriptor
{
public:
    struct Lasting
    {
    };

    VQmtPreviewDescriptor(const char* previewName, const char* previewClassName);
    constexpr VQmtPreviewDescriptor(Lasting, const char* previewName, const char* previewClassName) noexcept
        : mPreviewName(const_cast<char*>(previewName)), mPreviewClassName(const_cast<char*>(previewClassName)),
          mOwned(false)
    {
    }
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
    // Whether the strings are copies of the descriptor's own.
    bool mOwned = true;
};
