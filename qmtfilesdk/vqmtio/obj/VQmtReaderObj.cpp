#include "vqmtio/obj/VQmtReaderObj.h"

#include "base/files/PathFunctions.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/obj/VObjInputPaths.h"
#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjParser.h"
#include "vqmtio/obj/VObjSceneBuilder.h"

#include <string>

VQmtReaderObj::VQmtReaderObj(VQmtSdkManager& manager) : VQmtTextFileReader(manager) {}

VQmtStreamOptions* VQmtReaderObj::GetReadOptions(bool)
{
    return VQmtStreamOptionsObjReader::Create(&mManager, "");
}

bool VQmtReaderObj::Read(VQmtDocument* document, VQmtStreamOptions* options)
{
    VQmtScene* scene = SceneToRead(document);
    if (scene == nullptr)
        return false;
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
    // The file's own name is the user's: only '/' separates its folders (a
    // '\' is a character of the name), unlike the names inside the file.
    const size_t slash = mFilePath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : mFilePath.substr(0, slash);
    VObjParser parser(model, VObjInputPaths(slash == 0 ? std::string("/") : folder, outsidePaths));
    std::rewind(mFile);
    const bool parsed = parser.Parse(mFile);
    for (const std::string& opened : parser.GetOpenedFiles())
        RecordOpenedFile(opened);
    // Cut, grown or written since it was opened: what was read is no scene
    // the file held at any one time, whatever the parser made of it.
    if (mOpenStamp.Changed(fileno(mFile))) {
        mError.SetLastError(eFileCorrupted, (std::string("File is corrupted: ") + VFileStamp::kChangedWhileRead).c_str());
        return false;
    }
    Notify(parser.GetMessages());
    // A file that brings nothing is refused: an empty import must not
    // pass for a successful one.
    const std::string reason = parsed ? parser.NothingToImport() : "File is corrupted: " + parser.GetError();
    if (!reason.empty()) {
        mError.SetLastError(eFileCorrupted, reason.c_str());
        return false;
    }
    VObjSceneBuilder builder(*scene, model);
    const bool built = builder.Build(referenceNode, mFilePath);
    Notify(builder.GetMessages());
    if (!built) {
        mError.SetLastError(eUnidentifiedError, "Unidentified error: a node or a mesh could not be made");
        return false;
    }
    return true;
}
