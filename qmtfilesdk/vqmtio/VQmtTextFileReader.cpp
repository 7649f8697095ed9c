#include "vqmtio/VQmtTextFileReader.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"

namespace {
// The notification entry of problems met while reading or writing a file,
// which every notification registers.
const int kReadingFileEntry = 6;
} // namespace

VQmtTextFileReader::VQmtTextFileReader(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtTextFileReader::~VQmtTextFileReader()
{
    if (mFile != nullptr)
        std::fclose(mFile);
}

bool VQmtTextFileReader::FileOpen(const char* fileName)
{
    // Not FileClose: the name may be the temporary copy that the base's
    // FileOpen(VFile*) just made for this reader.
    if (mFile != nullptr)
        std::fclose(mFile);
    mFile = nullptr;
    mFilePath.clear();
    if (fileName != nullptr)
        mFile = std::fopen(fileName, "rb");
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    mFilePath = fileName;
    return true;
}

bool VQmtTextFileReader::FileClose()
{
    bool closed = true;
    if (mFile != nullptr)
        closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    mFilePath.clear();
    RemoveTemporaryCopy();
    return closed;
}

bool VQmtTextFileReader::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtScene* VQmtTextFileReader::SceneToRead(VQmtDocument* document)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return nullptr;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return nullptr;
    }
    return scene;
}

void VQmtTextFileReader::Notify(const std::string& lines)
{
    VQmtUserNotification* notification = mManager.GetUserNotification();
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        mMessage += (line + "\n").c_str();
        if (notification != nullptr && !line.empty())
            notification->AddDetail(kReadingFileEntry, VString(line.c_str()));
        start = end + 1;
    }
}

void VQmtTextFileReader::Warn(const std::string& text)
{
    Notify("Warning: " + text + "\n");
}
