/*
 * Carries textures through the host's image reader and writer so that they can travel as TIFF
 * files and return to their own format. Registration ties each file extension to Convert or
 * ConvertTif, and the operation number passed to them selects the step. Operation 0 goes through
 * Prepare and FillBuffer, which load the pixels and point the file name at a temporary TIFF;
 * operation 1 of ConvertTif writes a TIFF and may turn it into the original format. The names
 * handed out for temporary files gather in one shared list, which QmtHoxaRemoveImageConverterFiles
 * empties.
 */
#include "convert/QmtHoxaImageConverters.h"

#include "api/HImage.h"
#include "base/files/FileSystem.h"
#include "base/files/TempPath.h"
#include "base/files/VFile.h"
#include "object/VQmtSdkManager.h"
#include "qmtimage/ImageConverterBuffer.h"
#include "qmtimage/VQmtTiffMedia.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImageConverter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kConvertToTiff = "Export|IncludeGrp|EmbedTexture|Convert_2Tiff";

// The files this transfer's conversions made, removed at its end.
std::vector<std::string>& TemporaryFiles()
{
    // Built on first use, so no initialization order between source files matters.
    static std::vector<std::string> files;
    return files;
}

bool ConvertToTiff()
{
    // Without settings the answer is false, which makes both converters keep the texture's own
    // format.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings != nullptr && settings->GetBoolProp(kConvertToTiff, false);
}

// The last component of a path written with either separator.
std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(const std::string& path)
{
    // The dot is looked for in the last component alone: "maps.v2/wood" has no extension, while
    // "maps.v2/Wood.JPG" gives "jpg".
    const std::string name = LastComponent(path);
    const size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Formats that ConvertTif writes back in their own format on import.
bool IsSupportedFormat(const std::string& extension)
{
    // The comparison is exact, so callers pass the lower-case result of LowerExtension. "tga" is
    // registered below but not listed here, so ConvertTif leaves such a texture as a TIFF.
    static const char* const kSupportedFormats[] = {"als",  "gif", "iff", "jpg", "jpe", "jpeg", "jfif", "rgb",
                                                    "rgba", "sgi", "pic", "rla", "bmp", "cin",  "yuv"};
    for (const char* format : kSupportedFormats)
        if (extension == format)
            return true;
    return false;
}

// A temporary TIFF name no file has: a reserved "texfile" name with ".tif".
std::string NewTemporaryTiff()
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const VString reserved = GetTempName(kGetTempPath().Buffer(), "texfile");
        if (reserved.IsEmpty())
            return std::string();
        // The reserved name is recorded as well as the ".tif" name built from it. Removal checks
        // that a file exists, so a name that was never written does no harm in the list.
        TemporaryFiles().push_back(reserved.Buffer());
        const std::string name = std::string(reserved.Buffer()) + ".tif";
        if (!FileExist(name.c_str())) {
            TemporaryFiles().push_back(name);
            return name;
        }
    }
    return std::string();
}

// Operation 0 of both converters once it is known whether the texture keeps
// its own format.
int Prepare(bool keepOriginal, VString& fileName, ImageConverterBuffer& buffer)
{
    buffer.Init(0, 0, false, 0, 4);
    // The original name must be stored before FillBuffer runs, because FillBuffer replaces
    // fileName with the temporary TIFF name.
    buffer.SetOriginalFileName(fileName);
    buffer.SetOriginalFormat(keepOriginal);
    return keepOriginal ? 1 : QmtHoxaImageConverter::FillBuffer(buffer, fileName);
}

} // namespace

void QmtHoxaRegisterImageConverters(VQmtSdkManager* manager)
{
    if (manager == nullptr)
        return;
    VQmtImageConverter* converter = VQmtImageConverter::Create(manager, "");
    if (converter == nullptr)
        return;
    using QmtHoxaImageConverter::Convert;
    using QmtHoxaImageConverter::ConvertTif;
    const struct
    {
        const char* extension;
        VQmtImageConverterFunction function;
    } kRegistrations[] = {{"als", Convert},  {"bmp", Convert}, {"cin", Convert},    {"gif", Convert},
                          {"iff", Convert},  {"jpg", Convert}, {"jpe", Convert},    {"jpeg", Convert},
                          {"jfif", Convert}, {"rgb", Convert}, {"rgba", Convert},   {"sgi", Convert},
                          {"pic", Convert},  {"tga", Convert}, {"tif", ConvertTif}, {"tiff", ConvertTif},
                          {"rla", Convert},  {"yuv", Convert}};
    for (const auto& registration : kRegistrations)
        converter->RegisterConverterFunction(VString(registration.extension), registration.function);
}

void QmtHoxaRemoveImageConverterFiles()
{
    // Names without a file are skipped, and the list is cleared afterwards so that the next
    // transfer starts with an empty one.
    for (const std::string& file : TemporaryFiles())
        if (FileExist(file.c_str()))
            VFile::Remove(VString(file.c_str()));
    TemporaryFiles().clear();
}

namespace QmtHoxaImageConverter {

int Convert(int operation, VString& fileName, ImageConverterBuffer& buffer)
{
    if (operation == 0)
        return Prepare(!ConvertToTiff(), fileName, buffer);
    if (operation == 1)
        return buffer.IsOriginalFormat() ? 1 : 0;
    return 1;
}

int ConvertTif(int operation, VString& fileName, ImageConverterBuffer& buffer)
{
    if (operation == 0) {
        // With the option on, a compressed TIFF keeps its format and any other goes through the
        // buffer; with it off, every TIFF is kept.
        const bool keep = ConvertToTiff() ? IsCompressedTif(fileName) : true;
        return Prepare(keep, fileName, buffer);
    }
    if (operation != 1)
        return 1;
    if (buffer.IsOriginalFormat())
        return 1;
    // The converters answer 0 for success, so the true of WriteToTif is turned round here.
    const int written = WriteToTif(fileName, false, buffer) ? 0 : 1;
    const std::string original = buffer.GetOriginalFileName().Buffer();
    const std::string extension = LowerExtension(original);
    if (extension == "tif" || extension == "tiff")
        return written;
    // The TIFF stays under fileName in this case; the 1 says that no file in the original format
    // was made.
    if (!IsSupportedFormat(extension) || written != 0)
        return 1;

    // Beside the TIFF, under the original's own name (its folders dropped)
    // or, when that is taken, a free variant of it.
    const std::string tiff = fileName.Buffer();
    const size_t slash = tiff.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : tiff.substr(0, slash);
    const VString wanted((folder + "/" + LastComponent(original)).c_str());
    const VString target = VQmtImageConverter::NewFileName(wanted, folder.c_str());
    if (target.IsEmpty())
        return 1;
    // The pixels are read back from the TIFF just written, and the host then writes them in the
    // format named by the extension.
    HImage image;
    if (!image.readFromFile(HString(tiff.c_str()), HImage::kByte))
        return 1;
    if (!image.writeToFile(HString(target.Buffer()), HString(extension.c_str())))
        return 1;
    // The TIFF goes only after the new file has been written, so after each earlier return
    // fileName still names the TIFF.
    VFile::Remove(fileName);
    fileName = target;
    return 0;
}

// Each failure marks the buffer as keeping the original format, which operation 1 later reads, and
// leaves fileName as it was. The temporary name is requested last, so an unreadable image adds
// nothing to the list of files.
int FillBuffer(ImageConverterBuffer& buffer, VString& fileName)
{
    HImage image;
    if (!image.readFromFile(HString(fileName.Buffer()), HImage::kByte)) {
        buffer.SetOriginalFormat(true);
        return 1;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    if (!image.getSize(width, height) || image.pixels() == nullptr ||
        !buffer.Init(static_cast<int>(width), static_cast<int>(height), true, 0, 4) || buffer.GetPixels() == nullptr) {
        buffer.SetOriginalFormat(true);
        return 1;
    }
    const std::string temporary = NewTemporaryTiff();
    if (temporary.empty()) {
        buffer.SetOriginalFormat(true);
        return 1;
    }
    // The host's rows run bottom up.
    const size_t row = static_cast<size_t>(width) * 4;
    // The row order is reversed while copying: with a height of 3, buffer row 0 takes host row 2,
    // row 1 takes row 1 and row 2 takes row 0. A row is width times 4 bytes, matching the 4 given
    // to Init.
    for (unsigned int i = 0; i < height; ++i)
        std::memcpy(buffer.GetPixels() + row * i, image.pixels() + row * (height - 1 - i), row);
    fileName = temporary.c_str();
    return 0;
}

} // namespace QmtHoxaImageConverter
