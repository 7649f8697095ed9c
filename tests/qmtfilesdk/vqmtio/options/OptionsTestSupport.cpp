/*
 * Fills one settings tree with the options of the readers and writers listed here, and builds
 * names for scratch files. The fill functions are kept in two static tables of plain function
 * pointers, and one settings object is handed to each entry in turn, so later fills work on a tree
 * that earlier ones have already grown. The path helper only composes a name and creates nothing
 * on disk.
 */
#include "OptionsTestSupport.h"

#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptions3dsReader.h"
#include "vqmtio/VQmtStreamOptions3dsWriter.h"
#include "vqmtio/VQmtStreamOptionsColladaReader.h"
#include "vqmtio/VQmtStreamOptionsColladaWriter.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/VQmtStreamOptionsObjReader.h"
#include "vqmtio/VQmtStreamOptionsObjWriter.h"
#include "vqmtio/VQmtStreamOptionsQmtReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <unistd.h>

void FillWholeTree(VQmtIOSettings& settings)
{
    typedef void (*Fill)(VQmtIOSettings&);
    static const Fill kReaders[] = {
        FillQmtReaderIOSettings,
        FillDxfReaderIOSettings,
        Fill3DSReaderIOSettings,
        FillObjReaderIOSettings,
        Fill_Biovision_BVH_ReaderIOSettings,
        Fill_MotionAnalysis_HTR_ReaderIOSettings,
        Fill_MotionAnalysis_TRC_ReaderIOSettings,
        Fill_Acclaim_ASF_ReaderIOSettings,
        Fill_Acclaim_AMC_ReaderIOSettings,
        Fill_Vicon_C3D_ReaderIOSettings,
        Fill_AdaptiveOptics_AOA_ReaderIOSettings,
        Fill_Superfluo_MCD_ReaderIOSettings,
        Fill_Puppeteer_VPM_ReaderIOSettings,
        Fill_Tidevane_MOV_ReaderIOSettings,
        Fill_Ascension_BRD_ReaderIOSettings,
        FillColladaReaderIOSettings,
    };
    // The first eight entries are the same function, so the Qmt writer's fill runs eight times in
    // a row on one tree.
    static const Fill kWriters[] = {
        FillQmtWriterIOSettings, FillQmtWriterIOSettings, FillQmtWriterIOSettings, FillQmtWriterIOSettings,
        FillQmtWriterIOSettings, FillQmtWriterIOSettings, FillQmtWriterIOSettings, FillQmtWriterIOSettings,
        FillDxfWriterIOSettings,
        Fill3DSWriterIOSettings,
        FillObjWriterIOSettings,
        Fill_Biovision_BVH_WriterIOSettings,
        Fill_MotionAnalysis_HTR_WriterIOSettings,
        Fill_MotionAnalysis_TRC_WriterIOSettings,
        Fill_Acclaim_ASF_WriterIOSettings,
        Fill_Acclaim_AMC_WriterIOSettings,
        Fill_Vicon_C3D_WriterIOSettings,
        Fill_AdaptiveOptics_AOA_WriterIOSettings,
        Fill_Superfluo_MCD_WriterIOSettings,
        Fill_Puppeteer_VPM_WriterIOSettings,
        Fill_Tidevane_MOV_WriterIOSettings,
        Fill_Ascension_BRD_WriterIOSettings,
        FillColladaWriterIOSettings,
    };
    // The common settings go in for both values of the flag, then the motion base, and only then
    // the single formats.
    FillCommonIOSettings(settings, true);
    FillCommonIOSettings(settings, false);
    Fill_Motion_Base_ReaderIOSettings(settings);
    Fill_Motion_Base_WriterIOSettings(settings);
    for (Fill fill : kReaders)
        fill(settings);
    for (Fill fill : kWriters)
        fill(settings);
}

std::string TempPath(const char* name)
{
    // TMPDIR counts only when it is set and not empty.
    const char* folder = getenv("TMPDIR");
    std::string path = folder != nullptr && *folder != 0 ? folder : "/tmp";
    // With process id 42 and the name "a.qmt" this gives "/tmp/qmtoptions_42_a.qmt". The id keeps
    // test programs that run side by side apart, but the same name asked for twice in one process
    // is the same path.
    return path + "/qmtoptions_" + std::to_string(getpid()) + "_" + name;
}
