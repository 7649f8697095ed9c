#include "vqmtio/VQmtIO.h"

#include "base/core/IProgress.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtIOPluginRegistryBuiltins.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <string>

QMT_OBJECT_IMPLEMENT(VQmtIO)

namespace {

const char* const kIOErrors[VQmtIO::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Uninitialized filename, use method Initialize(char* pFilename) first",
    "Unidentified error",
    "Index out of range",
    "Password error",
    "Stream options not set",
    "Out of memory resources for embedding textures",
};

// The version written natively: major x 1000 + minor x 100 + revision.
const int kNativeVersion = 6100;

} // namespace

VQmtIO::VQmtIO(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name), mError(kIOErrors, eErrorCount) {}

VQmtIO::~VQmtIO() {}

int VQmtIO::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

bool VQmtIO::Initialize(const char* fileName)
{
    mFileName = fileName != nullptr ? fileName : "";
    return true;
}

VString VQmtIO::GetFileName() const
{
    return mFileName;
}

void VQmtIO::ProgressUpdate(const char* title, const char* message, const char*, float percentage)
{
    int percent = 0;
    if (percentage >= 100.0f)
        percent = 100;
    else if (percentage > 0.0f)
        percent = static_cast<int>(percentage);
    IProgress* progress = VGetGlobalProgress();
    if (progress != nullptr)
        progress->SetProgressInfo(title, message, percent);
}

void VQmtIO::CopyIOSettingsTo(VQmtStreamOptions* options, const char* extension)
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    if (options != nullptr && settings != nullptr)
        options->CopyFromIOSettings(*settings, extension);
}

void VQmtIO::TakeReaderError(const VQmtReader& reader)
{
    // The reader's ids in the IO error table, in the reader table's order.
    static const int kIOIds[VQmtReader::eErrorCount] = {
        eFileCorrupted,
        eFileVersionNotSupportedYet,
        eFileVersionNotSupportedAnymore,
        eFileNotOpened,
        eFileNotCreated,
        ePasswordError,
        eStreamOptionsNotSet,
        eUnidentifiedError,
        eUnidentifiedError,
        eUnidentifiedError,
    };
    const int readerId = reader.GetLastErrorID();
    const int id = readerId >= 0 && readerId < VQmtReader::eErrorCount ? kIOIds[readerId] : eUnidentifiedError;
    const char* text = reader.GetLastErrorString();
    if (text != nullptr && text[0] != '\0')
        mError.SetLastError(id, text);
    else if (readerId == -1)
        // A reader that failed without setting its error: say that much
        // rather than a bare "Unidentified error".
        mError.SetLastError(id, "The reader stopped without giving a reason");
    else if (readerId >= VQmtReader::eErrorCount)
        // An id of the reader's own, outside the common table, with no text.
        mError.SetLastError(id, (std::string("The reader stopped with its error ") + std::to_string(readerId) +
                                 ", without giving a reason")
                                    .c_str());
    else
        mError.SetLastErrorID(id);
}

std::vector<std::string> VQmtIO::MessageLines(const VString& message)
{
    std::vector<std::string> lines;
    const std::string text = static_cast<const char*>(message);
    const std::string prefix = "Warning: ";
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
            line.erase(0, prefix.size());
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

void VQmtIO::NoteUnusedPassword(const VQmtStreamOptions* options, int importMode)
{
    if (options == nullptr || options->GetStringOption("PASSWORD").IsEmpty() ||
        options->GetBoolOption("PASSWORD ENABLE", false))
        return;
    const char* why = importMode == 0   ? " (an ASCII file carries no password)"
                      : importMode == 1 ? " (the binary file was written without one)"
                      : importMode == 2 ? " (the encrypted file was written without one)"
                                        : "";
    mMessage += "Warning: a password was given, but the file is not password protected";
    mMessage += why;
    mMessage += ": it was read without one.\n";
}

bool VQmtIO::CheckNestedScene(const VQmtStreamOptions* options, const VQmt* stream)
{
    if (options == nullptr)
        mError.SetLastErrorID(eStreamOptionsNotSet);
    else if (stream == nullptr)
        mError.SetLastErrorID(eFileNotCreated);
    return options != nullptr && stream != nullptr;
}

void VQmtIO::GetCurrentVersion(int& major, int& minor, int& revision) const
{
    major = kNativeVersion / 1000;
    minor = (kNativeVersion / 100) % 10;
    revision = kNativeVersion % 100;
}
