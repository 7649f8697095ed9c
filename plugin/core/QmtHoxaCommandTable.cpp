#include "core/QmtHoxaCommandTable.h"

#include "commands/CommandExportFileVersion.h"
#include "commands/CommandExportQuickSelectSetAsCache.h"
#include "commands/CommandExportUseTmpFilePeripheral.h"
#include "commands/CommandQMTConvertUnitString.h"
#include "commands/CommandUICallBack.h"
#include "commands/QmtHoxaOptionCommand.h"
#include "commands/QmtHoxaPresetCommand.h"
#include "commands/QmtHoxaShowUICommand.h"

#include "commands/CommandExport.h"
#include "commands/CommandGetTakeComment.h"
#include "commands/CommandGetTakeCount.h"
#include "commands/CommandGetTakeIndex.h"
#include "commands/CommandGetTakeLocalTimeSpan.h"
#include "commands/CommandGetTakeName.h"
#include "commands/CommandGetTakeReferenceTimeSpan.h"
#include "commands/CommandImport.h"
#include "commands/CommandRead.h"

#include <cstring>
#include <vector>

namespace {

// The commands that are not option setters, by name.
const QmtHoxaCommandEntry kOwnCommands[] = {
    {"QMTResetImport", QmtHoxaPresetCommand::CreateResetImport},
    {"QMTResetExport", QmtHoxaPresetCommand::CreateResetExport},
    {"QMTLoadImportPresetFile", QmtHoxaPresetCommand::CreateLoadImportPresetFile},
    {"QMTLoadExportPresetFile", QmtHoxaPresetCommand::CreateLoadExportPresetFile},
    {"QMTImportShowUI", QmtHoxaShowUICommand::CreateImportShowUI},
    {"QMTExportShowUI", QmtHoxaShowUICommand::CreateExportShowUI},
    {"QMTExportFileVersion", CommandExportFileVersion::creator},
    {"QMTConvertUnitString", CommandQMTConvertUnitString::creator},
    {"QMTExportQuickSelectSetAsCache", CommandExportQuickSelectSetAsCache::creator},
    {"QMTExportUseTmpFilePeripheral", CommandExportUseTmpFilePeripheral::creator},
    {"QMTUICallBack", CommandUICallBack::creator},

    {"QMTImport", CommandImport::creator},
    {"QMTExport", CommandExport::creator},
    {"QMTRead", CommandRead::creator},
    {"QMTGetTakeCount", CommandGetTakeCount::creator},
    {"QMTGetTakeIndex", CommandGetTakeIndex::creator},
    {"QMTGetTakeName", CommandGetTakeName::creator},
    {"QMTGetTakeComment", CommandGetTakeComment::creator},
    {"QMTGetTakeLocalTimeSpan", CommandGetTakeLocalTimeSpan::creator},
    {"QMTGetTakeReferenceTimeSpan", CommandGetTakeReferenceTimeSpan::creator},
};

// Registration order.
const char* const kOrder[] = {
    "QMTImport",
    "QMTExport",
    "QMTResetImport",
    "QMTResetExport",
    "QMTLoadImportPresetFile",
    "QMTLoadExportPresetFile",
    "QMTImportShowUI",
    "QMTImportMode",
    "QMTImportMergeBackNullPivots",
    "QMTImportConvertDeformingNullsToJoint",
    "QMTImportHardEdges",
    "QMTImportEdgeSmoothing",
    "QMTImportOverrideNormalsLock",
    "QMTImportProtectDrivenKeys",
    "QMTImportMergeAnimationLayers",
    "QMTImportResamplingRateSource",
    "QMTImportSetHoxaFrameRate",
    "QMTImportQuaternion",
    "QMTImportSetLockedAttribute",
    "QMTImportAxisConversionEnable",
    "QMTImportScaleFactorEnable",
    "QMTImportScaleFactor",
    "QMTImportUpAxis",
    "QMTImportCacheFile",
    "QMTExportShowUI",
    "QMTExportFileVersion",
    "QMTExportApplyConstantKeyReducer",
    "QMTExportQuaternion",
    "QMTExportSkins",
    "QMTExportShapes",
    "QMTExportCameras",
    "QMTExportLights",
    "QMTImportSkins",
    "QMTImportShapes",
    "QMTImportCameras",
    "QMTImportLights",
    "QMTResamplingRate",
    "QMTExportBakeComplexStart",
    "QMTExportBakeComplexEnd",
    "QMTExportBakeComplexStep",
    "QMTExportEmbeddedTextures",
    "QMTExportConvert2Tif",
    "QMTExportInAscii",
    "QMTExportBakeComplexAnimation",
    "QMTExportAnimationOnly",
    "QMTExportHardEdges",
    "QMTExportEdgeSmoothing",
    "QMTExportConstraints",
    "QMTImportConstraints",
    "QMTExportCharacter",
    "QMTImportCharacter",
    "QMTRead",
    "QMTGetTakeCount",
    "QMTGetTakeIndex",
    "QMTGetTakeName",
    "QMTGetTakeComment",
    "QMTGetTakeLocalTimeSpan",
    "QMTGetTakeReferenceTimeSpan",
    "QMTConvertUnitString",
    "QMTExportAxisConversionMethod",
    "QMTExportUpAxis",
    "QMTExportScaleFactor",
    "QMTExportCacheFile",
    "QMTExportQuickSelectSetAsCache",
    "QMTExportColladaTriangulate",
    "QMTExportColladaSingleMatrix",
    "QMTExportColladaFrameRate",
    "QMTExportUseTmpFilePeripheral",
    "QMTUICallBack",
};

void* (*FindCreator(const char* name))()
{
    for (const QmtHoxaCommandEntry& entry : kOwnCommands) {
        if (strcmp(entry.mName, name) == 0)
            return entry.mCreator;
    }
    const QmtHoxaOptionRow* rows = QmtHoxaOptionCommand::Rows();
    for (size_t i = 0; i < QmtHoxaOptionCommand::RowCount(); ++i) {
        if (strcmp(rows[i].mName, name) == 0)
            return QmtHoxaOptionCommand::Creator(i);
    }
    return nullptr;
}

const std::vector<QmtHoxaCommandEntry>& Table()
{
    static const std::vector<QmtHoxaCommandEntry> table = [] {
        std::vector<QmtHoxaCommandEntry> entries;
        for (const char* name : kOrder)
            entries.push_back({name, FindCreator(name)});
        return entries;
    }();
    return table;
}

} // namespace

const QmtHoxaCommandEntry* QmtHoxaCommandTable::Entries()
{
    return Table().data();
}

size_t QmtHoxaCommandTable::Count()
{
    return Table().size();
}
