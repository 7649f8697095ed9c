#pragma once

#include <cstddef>

class VQmtIOSettings;

// The option-tree entries of the eleven motion-capture formats: one group
// per format below "…|AdvOptGrp|FileFormat" (shown, not saved), beside the
// shared "Motion_Base" group. A format without entries has no group.

// One boolean entry of a format group and the motion stream option it sets.
struct VQmtMotionEntry
{
    const char* mEntry;
    const char* mLabel;
    bool mDefault;
    const char* mOption; // null when the stream options have no such option
};

// A format's tree group.
struct VQmtMotionFormat
{
    const char* mExtension;
    const char* mGroup;
    const char* mLabel;
    const VQmtMotionEntry* mEntries;
    size_t mCount;
};

// The format's group of the readers or of the writers, found by the file
// extension (ignoring case); null for an unknown extension.
const VQmtMotionFormat* FindMotionFormat(bool reader, const char* extension);

// The Motion_Base entries that the stream options take, as (entry, option).
struct VQmtMotionBaseLink
{
    const char* mEntry;
    const char* mOption;
};
extern const VQmtMotionBaseLink kMotionReaderBaseLinks[];
extern const size_t kMotionReaderBaseLinkCount;
extern const VQmtMotionBaseLink kMotionWriterBaseLinks[];
extern const size_t kMotionWriterBaseLinkCount;

void Fill_Biovision_BVH_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_MotionAnalysis_HTR_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_MotionAnalysis_TRC_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Acclaim_ASF_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Acclaim_AMC_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Vicon_C3D_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_AdaptiveOptics_AOA_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Superfluo_MCD_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Puppeteer_VPM_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Tidevane_MOV_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Ascension_BRD_ReaderIOSettings(VQmtIOSettings& settings);

void Fill_Biovision_BVH_WriterIOSettings(VQmtIOSettings& settings);
void Fill_MotionAnalysis_HTR_WriterIOSettings(VQmtIOSettings& settings);
void Fill_MotionAnalysis_TRC_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Acclaim_ASF_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Acclaim_AMC_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Vicon_C3D_WriterIOSettings(VQmtIOSettings& settings);
void Fill_AdaptiveOptics_AOA_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Superfluo_MCD_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Puppeteer_VPM_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Tidevane_MOV_WriterIOSettings(VQmtIOSettings& settings);
void Fill_Ascension_BRD_WriterIOSettings(VQmtIOSettings& settings);

class VQmtStreamOptions;

// Copies the Motion_Base switches and the entries of the format's group
// (found by its extension) into motion reader or writer options.
void CopyMotionIOSettings(VQmtStreamOptions& options, VQmtIOSettings& settings, bool reader, const char* extension);
