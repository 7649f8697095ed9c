#pragma once

#include <cstdio>
#include <string>

#include "base/files/VFileStamp.h"
#include "vqmtio/VQmtReader.h"

class VQmtScene;

// The frame of the readers that read a named file through a C stream (OBJ,
// DXF, Collada): opening and closing the file and the checks of the
// document a read goes into.
class VQmtTextFileReader : public VQmtReader
{
public:
    explicit VQmtTextFileReader(VQmtSdkManager& manager);
    ~VQmtTextFileReader() override;

    using VQmtReader::FileOpen;
    bool FileOpen(const char* fileName) override;
    // Closes the file (true when none is open) and removes the temporary
    // copy that the base's FileOpen(VFile*) made for this reader.
    bool FileClose() override;
    bool IsFileOpen() override;

protected:
    // The scene a read goes into, or null with the error set when the
    // document is missing or not a scene.
    VQmtScene* SceneToRead(VQmtDocument* document);


    FILE* mFile = nullptr;
    std::string mFilePath;
    // The file as FileOpen found it: a read tells by it whether the file
    // was cut, grown or written since it was opened.
    VFileStamp mOpenStamp;
};
