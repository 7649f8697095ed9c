#pragma once

class VQmtIOPluginRegistry;
class VQmtIOSettings;
class VQmtSdkManager;

// The options that every import and every export share, whatever the file
// format: the "Import" and "Export" top groups with their sub-groups, the
// common options, the "FileFormat" groups under which each reader and writer
// adds its own group, and the "Motion_Base" groups of the motion-capture
// formats. Start-up order: FillCommonIOSettings for import, then export,
// the host's own options, the two Motion_Base fills, then the fill function
// of every registered reader and writer.

// The default of the "kPluginVersionsURL" options, the download address of
// the published product-version list: empty, so the version check asks no
// server until the user sets an address (presets never set it).
extern const char* const kQmtPluginVersionsURL;

// With import the three import steps below, else the three export steps.
void FillCommonIOSettings(VQmtIOSettings& settings, bool import);

void Create_Common_Import_IOSettings_Groups(VQmtIOSettings& settings);
void Create_Common_Export_IOSettings_Groups(VQmtIOSettings& settings);
void Add_Common_Import_IOSettings(VQmtIOSettings& settings);
void Add_Common_Export_IOSettings(VQmtIOSettings& settings);
// The FileFormat group under …|AdvOptGrp.
void Add_Common_RW_Import_IOSettings(VQmtIOSettings& settings);
void Add_Common_RW_Export_IOSettings(VQmtIOSettings& settings);

// The Motion_Base group under …|AdvOptGrp|FileFormat with its options; the
// frame rates start at the global time mode's rate.
void Fill_Motion_Base_ReaderIOSettings(VQmtIOSettings& settings);
void Fill_Motion_Base_WriterIOSettings(VQmtIOSettings& settings);

// The whole tree in the start-up order above, with every registered
// reader's and writer's group (none without a registry): the defaults a
// host's import and export dialogs start from. hostOptions, when given,
// adds the host's own options at their place.
void FillOptionTree(VQmtIOSettings& settings, const VQmtIOPluginRegistry* registry,
                    void (*hostOptions)(VQmtIOSettings& settings));
