#pragma once

#include "base/core/VString.h"
#include "vqmtio/VQmtWriter.h"

class IProgress;
class VQmt;
class VQmtCharacterPose;
class VQmtDocumentInfo;
class VQmtExporter;
class VQmtNode;
class VQmtScene;
class VQmtStreamOptions;

// The writer of scene files before version 6 (header version 5800), binary
// or ASCII, in the model form: one top-level "Model" record per node, the
// hierarchy given by each record's "Children" list, a
// "SceneGenericPersistence" record holding the character poses, and an
// extension section holding the "Summary".
//
// One writer serves one export: SetExportMode, FileCreate, Write,
// FileClose. Write(document, options, stream) instead writes into a stream
// that the caller holds open at its current position, without closing any
// section and without the "Summary": a version-6 file nests the scene of a
// character pose that way.
//
// So far the writer writes what such a nested scene needs: the nodes with
// their visibility, shading, culling, take modes, null and skeleton
// attributes (every other attribute as a null), default transform channels
// and children, and the character poses with their own scenes. Geometry,
// materials, cameras, lights, takes, characters and constraints are not
// written yet.
class VQmtWriterQmt : public VQmtWriter
{
public:
    enum EExportMode
    {
        eASCII = 0,
        eBINARY = 1,
        eENCRYPTED = 2
    };

    VQmtWriterQmt(VQmtSdkManager& manager, VQmtExporter* exporter);
    ~VQmtWriterQmt() override;

    void SetExportMode(EExportMode mode) { mExportMode = mode; }
    EExportMode GetExportMode() const { return mExportMode; }

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override { return mFile != nullptr; }
    VQmtStreamOptions* GetWriteOptions() override;
    // The whole file: the main section, then the "Summary" section.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // Nothing to prepare yet: false, the scene unchanged.
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // New writer options, the caller's to destroy; the stream is not used.
    VQmtStreamOptions* GetWriteOptions(VQmt* stream);
    // The main section's records into the given stream (the writer's own
    // when none), which stays open.
    bool Write(VQmtDocument* document, VQmtStreamOptions* options, VQmt* stream);

    // ---- "Model" records -----------------------------------------------------------------
    // One "Model" record per node below node, depth first.
    bool WriteNode(VQmtNode* node);
    bool WriteVQmtNode(VQmtNode& node);
    bool WriteVQmtNodeParameters(VQmtNode& node);
    bool WriteVQmtNodeShading(VQmtNode& node);
    bool WriteVQmtNodeAnimatedProperties(VQmtNode& node);
    bool WriteVQmtNodeAttribute(VQmtNode& node);
    bool WriteVQmtNodeDefaultAttributes(VQmtNode& node);
    bool WriteVQmtNodeChildrenList(VQmtNode& node);

    // ---- "SceneGenericPersistence" -------------------------------------------------------
    bool WriteSceneGenericPersistenceSection(VQmtScene& scene);
    // False when the scene has no character pose.
    bool WriteCharacterPose(VQmtScene& scene);
    // The pose's own scene, nested into the current stream.
    bool WriteVQmtCharacterPose(VQmtCharacterPose& pose);
    bool WritePassword();
    bool WriteExtensionSection(VQmtScene& scene);

private:
    bool GetBoolOption(const char* name) const;

    VQmt* mFile;
    VQmt* mStream;
    VQmtExporter* mExporter;
    VQmtStreamOptions* mOptions;
    IProgress* mProgress;
    EExportMode mExportMode;
    int mModelCount;
    int mModelTotal;
};
