#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vqmtio/VQmtTextFileReader.h"
#include "vqmtio/collada/VColladaModel.h"

class VColladaDocumentSet;
class VColladaParser;
class VQmtScene;

// Reads a Collada 1.4 document (".dae") into a scene: the parser reads the
// XML into the format model (VColladaParser, VColladaModel), the scene
// builder makes each instanced visual scene's nodes and what they show in a
// private scene (VColladaSceneBuilder) and copies it into the caller's scene
// (VColladaSceneCopy), and the animation builder makes the curves of the
// take "Take 001" (VColladaAnimationBuilder). The take and the timeline get the
// span of the keys; names are made unique for the scene.
//
// Warnings and errors go to the user notification's read/write entry
// (prefixed "Warning: " and "ERROR: ") and to the message text. Images are
// referenced by path and never read. With the option "TRACE" the read
// scene's objects are listed in "collada_trace.txt" in the temporary folder.
class VQmtReaderCollada : public VQmtTextFileReader
{
public:
    explicit VQmtReaderCollada(VQmtSdkManager& manager);
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // Reads a document held in memory into the scene; folder is where
    // relative image paths are taken from. The same as Read past the file.
    bool ReadMemory(VQmtScene& scene, const char* data, size_t size, const std::string& folder, bool trace = false);

private:
    // Parses the document (from memory or from the open file) into the
    // parser's model, then builds the scene from it.
    using Parse = std::function<bool(VColladaParser&, VColladaDocumentSet&)>;
    bool ReadDocument(VQmtScene& scene, const Parse& parse, const std::string& folder, bool trace);
    void Report(const std::vector<VColladaMessage>& messages);
    // The file being read, set by Read: the documents it links to are
    // found from its folder. A document read from memory follows no link.
    std::string mLinkPath;
    void WriteTrace(VQmtScene& scene);
};
