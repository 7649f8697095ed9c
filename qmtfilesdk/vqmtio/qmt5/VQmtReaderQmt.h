#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtReader.h"

#include <map>
#include <memory>
#include <string>

class IProgress;
class VFile;
class VQmt;
class VQmtCharacterPose;
class VQmtImporter;
class VQmtNode;
class VQmtObject;
class VQmtScene;
class VQmtStreamOptionsQmtReader;

// The reader of scene files whose major version is 5 or lower.
//
// The importer drives it: FileOpen, GetReadOptions, Read, FileClose. A
// version-6 file nests the scene of a character pose in this layout; its
// reader calls GetReadOptions(stream, true) and Read(scene, options, stream)
// on the stream it holds open, positioned in the pose's block.
//
// Such files come in two forms: the model form, one top-level "Model"
// record per node with the hierarchy given by child names, and the object
// form of the later 5.8 and 5.9 files ("Definitions", "Objects",
// "Connections"). So far the reader reads the model form as far as a
// character pose's scene needs it: the nodes with their visibility,
// shading, culling, take modes, null and skeleton attributes, default
// transform channels and children, and the character poses with their own
// scenes. A file in the object form is refused.
//
// Every record is outside input: names are looked up through an index,
// children that would make a loop are refused, and character poses nested
// deeper than PoseSceneDepth allows fail the read with a message.
class VQmtReaderQmt : public VQmtReader
{
public:
    // Error 10: the field stream's own text.
    enum
    {
        eStreamError = 10
    };

    VQmtReaderQmt(VQmtSdkManager& manager, VQmtImporter* importer);
    ~VQmtReaderQmt() override;

    // Major, minor and revision of the open file's main section.
    void GetVersion(int& major, int& minor, int& revision) const override;
    bool FileOpen(const char* fileName) override;
    bool FileOpen(VFile* file) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;
    bool Read(VQmtDocument* document, VQmtStreamOptions* options) override;

    // New reader options (the caller's) from the file's "Summary", or with
    // parseFileAsNeeded from the main section or the section open in the
    // given stream; null when neither. The file is never written.
    VQmtStreamOptions* GetReadOptions(VQmt* stream, bool parseFileAsNeeded);
    // Reads the open file, or the given stream from its current position,
    // into the scene, which is cleared first.
    bool Read(VQmtScene& scene, VQmtStreamOptions* options, VQmt* stream);

    // 2 encrypted, 1 binary, 0 ASCII.
    int GetImportMode() const;

    // ---- "Model" records -----------------------------------------------------------------
    bool ReadNode(VQmtScene& scene);
    bool ReadVQmtNode(VQmtNode& node);
    bool ReadVQmtNodeShading(VQmtNode& node);
    bool ReadVQmtNodeCullingType(VQmtNode& node);
    bool ReadVQmtNodeChildrenName(VQmtNode& node);
    bool ReadVQmtNodeAttribute(VQmtNode& node);
    bool ReadVQmtNodeDefaultAttributes(VQmtNode& node);
    // Attaches every node to the parent that names it as a child, and the
    // others to the root.
    bool ReadHierarchy(VQmtNode& root);

    // ---- "SceneGenericPersistence" -------------------------------------------------------
    bool ReadSceneGenericPersistenceSection(VQmtScene& scene);
    bool ReadCharacterPose(VQmtScene& scene);
    bool ReadVQmtCharacterPose(VQmtCharacterPose& pose);

private:
    // Opens the main section when asked and chooses the form; false when
    // the section does not open.
    bool SetIsBeforeVersion6WithMainSection(bool openMainSection);
    // Options from the open section: password flag, counts, template.
    void ScanOptions(VQmtStreamOptionsQmtReader& options);
    // Options from the last "Summary" extension section; false when none.
    bool ReadSummary(VQmtStreamOptionsQmtReader& options);
    void SetStreamError();

    VQmt* mFile;
    // The read-only file under mFile when the reader opened it by name.
    std::unique_ptr<VFile> mDiskFile;
    VQmt* mStream;
    VQmtImporter* mImporter;
    VQmtStreamOptionsQmtReader* mOptions;
    // Nodes by name, sorted, for the hierarchy; every read node is here.
    std::multimap<std::string, VQmtNode*> mNodeNames;
    // Objects by name; the first of a name is kept.
    std::map<std::string, VQmtObject*> mObjectMap;
};
