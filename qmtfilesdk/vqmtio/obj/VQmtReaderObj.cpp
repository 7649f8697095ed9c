#include "vqmtio/obj/VQmtReaderObj.h"

#include "base/files/PathFunctions.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/obj/VObjInputPaths.h"
#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjParser.h"
#include "vqmtio/obj/VObjSceneBuilder.h"

VQmtReaderObj::VQmtReaderObj(VQmtSdkManager& manager) : VQmtReader(manager) {}

VQmtReaderObj::~VQmtReaderObj()
{
    if (mFile != nullptr)
        std::fclose(mFile);
}

bool VQmtReaderObj::FileOpen(const char* fileName)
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

bool VQmtReaderObj::FileClose()
{
    bool closed = true;
    if (mFile != nullptr)
        closed = std::fclose(mFile) == 0;
    mFile = nullptr;
    mFilePath.clear();
    RemoveTemporaryCopy();
    return closed;
}

bool VQmtReaderObj::IsFileOpen()
{
    return mFile != nullptr;
}

VQmtStreamOptions* VQmtReaderObj::GetReadOptions(bool)
{
    return VQmtStreamOptionsObjReader::Create(&mManager, "");
}

bool VQmtReaderObj::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eDocumentNotSupported);
        return false;
    }
    if (options == nullptr || !options->Is(VQmtStreamOptionsObjReader::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (mFile == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    const bool referenceNode = options->GetBoolOption("REFERENCENODE", false);
    const bool outsidePaths = options->GetBoolOption("OUTSIDE PATHS", false);

    VObjModel model;
    const VString folder = ExtractDirectoryFromFilePath(mFilePath.c_str());
    VObjParser parser(model, VObjInputPaths(static_cast<const char*>(folder), outsidePaths));
    std::rewind(mFile);
    const bool parsed = parser.Parse(mFile);
    mMessage += parser.GetMessages().c_str();
    if (!parsed) {
        const std::string text = "File is corrupted: " + parser.GetError();
        mError.SetLastError(eFileCorrupted, text.c_str());
        return false;
    }
    VObjSceneBuilder builder(*scene, model);
    const bool built = builder.Build(referenceNode, mFilePath);
    mMessage += builder.GetMessages().c_str();
    if (!built) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: a node or a mesh could not be made");
        return false;
    }
    return true;
}
