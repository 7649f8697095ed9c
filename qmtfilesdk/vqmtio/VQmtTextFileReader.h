#pragma once

#include <cstdio>
#include <string>

#include "vqmtio/VQmtReader.h"

class VQmtScene;

// The frame of the readers that read a named file through a C stream (OBJ,
// DXF, Collada): opening and closing the file, the checks of the document a
// read goes into, and the warnings a read gives the user.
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

    // Problems that leave the file readable, for the user: each line of
    // lines (a line ends with a line feed; one is added to the last when it
    // lacks one) joins the reader's message, which the importer passes on
    // and qmtconvert prints, and becomes a detail of the entry "Reading or
    // writing file." of the manager's user notification, the plug-in's
    // import report, when the manager has one.
    void Notify(const std::string& lines);
    // One problem, as the line "Warning: " text.
    void Warn(const std::string& text);

    FILE* mFile = nullptr;
    std::string mFilePath;
};
