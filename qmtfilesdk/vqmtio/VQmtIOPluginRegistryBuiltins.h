#pragma once

#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtWriter.h"

class VQmt;
class VQmtDocument;
class VQmtExporter;
class VQmtImporter;
class VQmtScene;
class VQmtSdkManager;
class VQmtStreamOptions;
class VString;

// The plug-ins of the formats the library contains, in the order that fixes
// their format ids (see RegisterInternalIOPlugins). Each format has a create
// function and an info function per direction; a format whose reader or
// writer is not part of the library yet answers null from its create
// function and reports "format not available" on the importer or exporter.

// The text reported for a format that the library cannot read or write yet.
extern const char* const kFormatNotAvailable;

// ---- The native format ----------------------------------------------------------------------

// Makes one scene-file reader of a given generation, or none.
typedef VQmtReader* (*VQmtQmtReaderFactory)(VQmtSdkManager& manager, VQmtImporter& importer);

// The scene-file readers of each generation: files before version 6,
// version 6 and version 7.
struct VQmtQmtReaderGenerations
{
    VQmtQmtReaderFactory mVersion5;
    VQmtQmtReaderFactory mVersion6;
    VQmtQmtReaderFactory mVersion7;
};

// Chooses the reader by the file's major version: each generation's reader
// in turn opens the importer's file (by name, or else the file object),
// and the first that opens it and finds its own generation is made anew.
// None when no generation claims the file.
VQmtReader* ChooseQmtReader(const VQmtQmtReaderGenerations& generations, VQmtSdkManager& manager,
                            VQmtImporter& importer);

VQmtReader* CreateQMTReader(VQmtSdkManager& manager, VQmtImporter& importer, int index);
void* GetInfoQMTReader(VQmtReader::VInfoRequest request, int index);
VQmtWriter* CreateQMTWriter(VQmtSdkManager& manager, VQmtExporter& exporter, int index);
void* GetInfoQMTWriter(VQmtWriter::VInfoRequest request, int index);
VQmtWriter* CreateQmt7Writer(VQmtSdkManager& manager, VQmtExporter& exporter, int index);
void* GetInfoQmt7Writer(VQmtWriter::VInfoRequest request, int index);

// ---- Scenes nested in an open scene-file stream -----------------------------------------------
// A version-6 file keeps the scene of a character pose in the layout of
// files before version 6, inside the pose's record; these run that
// layout's reader and writer on the stream the caller holds open. Each
// answers null or false with the reason in reason.
VQmtStreamOptions* GetNestedSceneReadOptions(VQmtSdkManager& manager, VQmtImporter& importer, VQmt& stream,
                                             VString& reason);
bool ReadNestedScene(VQmtSdkManager& manager, VQmtImporter& importer, VQmtScene& scene, VQmtStreamOptions* options,
                     VQmt& stream, VString& reason);
bool WriteNestedScene(VQmtSdkManager& manager, VQmtExporter& exporter, VQmtDocument& document,
                      VQmtStreamOptions* options, VQmt& stream, VString& reason);

// ---- The side formats -----------------------------------------------------------------------

#define QMT_DECLARE_SIDE_FORMAT(CreateReader, InfoReader, CreateWriter, InfoWriter)                                    \
    VQmtReader* CreateReader(VQmtSdkManager& manager, VQmtImporter& importer, int index);                              \
    void* InfoReader(VQmtReader::VInfoRequest request, int index);                                                     \
    VQmtWriter* CreateWriter(VQmtSdkManager& manager, VQmtExporter& exporter, int index);                              \
    void* InfoWriter(VQmtWriter::VInfoRequest request, int index);

QMT_DECLARE_SIDE_FORMAT(CreateDraftwerkDXFReader, GetInfoDraftwerkDXFReader, CreateDraftwerkDXFWriter,
                        GetInfoDraftwerkDXFWriter)
QMT_DECLARE_SIDE_FORMAT(CreateMeshwrightReader, GetInfoMeshwrightReader, CreateMeshwrightWriter,
                        GetInfoMeshwrightWriter)
QMT_DECLARE_SIDE_FORMAT(CreateOrvelOBJReader, GetInfoOrvelOBJReader, CreateOrvelOBJWriter, GetInfoOrvelOBJWriter)
QMT_DECLARE_SIDE_FORMAT(CreateBiovisionBVHReader, GetInfoBiovisionBVHReader, CreateBiovisionBVHWriter,
                        GetInfoBiovisionBVHWriter)
QMT_DECLARE_SIDE_FORMAT(CreateMotionAnalysisHTRReader, GetInfoMotionAnalysisHTRReader, CreateMotionAnalysisHTRWriter,
                        GetInfoMotionAnalysisHTRWriter)
QMT_DECLARE_SIDE_FORMAT(CreateMotionAnalysisTRCReader, GetInfoMotionAnalysisTRCReader, CreateMotionAnalysisTRCWriter,
                        GetInfoMotionAnalysisTRCWriter)
QMT_DECLARE_SIDE_FORMAT(CreateAcclaimASFReader, GetInfoAcclaimASFReader, CreateAcclaimASFWriter,
                        GetInfoAcclaimASFWriter)
QMT_DECLARE_SIDE_FORMAT(CreateAcclaimAMCReader, GetInfoAcclaimAMCReader, CreateAcclaimAMCWriter,
                        GetInfoAcclaimAMCWriter)
QMT_DECLARE_SIDE_FORMAT(CreateViconC3DReader, GetInfoViconC3DReader, CreateViconC3DWriter, GetInfoViconC3DWriter)
QMT_DECLARE_SIDE_FORMAT(CreateAdaptiveOpticsAOAReader, GetInfoAdaptiveOpticsAOAReader, CreateAdaptiveOpticsAOAWriter,
                        GetInfoAdaptiveOpticsAOAWriter)
QMT_DECLARE_SIDE_FORMAT(CreateSuperfluoMCDReader, GetInfoSuperfluoMCDReader, CreateSuperfluoMCDWriter,
                        GetInfoSuperfluoMCDWriter)
QMT_DECLARE_SIDE_FORMAT(CreatePuppeteerVPMReader, GetInfoPuppeteerVPMReader, CreatePuppeteerVPMWriter,
                        GetInfoPuppeteerVPMWriter)
QMT_DECLARE_SIDE_FORMAT(CreateTidevaneMOVReader, GetInfoTidevaneMOVReader, CreateTidevaneMOVWriter,
                        GetInfoTidevaneMOVWriter)
QMT_DECLARE_SIDE_FORMAT(CreateAscensionBRDReader, GetInfoAscensionBRDReader, CreateAscensionBRDWriter,
                        GetInfoAscensionBRDWriter)
QMT_DECLARE_SIDE_FORMAT(CreateDAEColladaReader, GetDAEColladaInfoReader, CreateDAEColladaWriter,
                        GetDAEColladaInfoWriter)

#undef QMT_DECLARE_SIDE_FORMAT
