// Fuzz target for the TIFF readers of images and of embedded media: every
// input is written to a scratch file and loaded into a raw image, read as a
// media buffer and checked for compression. Seeds: the .tif fixtures in
// tests/qmtfilesdk/qmtimage.

#include "object/VQmtSdkManager.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtRawImage.h"
#include "qmtimage/VQmtTiffMedia.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// One manager and one scratch file for the whole run; the file is removed at
// exit.
struct Context
{
    Context() : mManager(VQmtSdkManager::Create())
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/imagefuzzXXXXXX.tif";
        const int descriptor = mkstemps(&pattern[0], 4);
        if (descriptor >= 0) {
            close(descriptor);
            mPath = pattern;
        }
    }
    ~Context()
    {
        if (!mPath.empty())
            std::remove(mPath.c_str());
        mManager->Destroy();
    }

    VQmtSdkManager* mManager;
    std::string mPath;
};

bool WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Context context;
    if (size > (1u << 20) || context.mPath.empty() || !WriteScratch(context.mPath, data, size))
        return 0;
    VQmtRawImage* image = VQmtRawImage::Create(context.mManager, "fuzz");
    if (image != nullptr) {
        image->Load(context.mPath.c_str());
        image->Destroy();
    }
    ImageConverterBuffer buffer;
    ReadFromTif(context.mPath.c_str(), buffer, false);
    IsCompressedTif(context.mPath.c_str());
    return 0;
}
