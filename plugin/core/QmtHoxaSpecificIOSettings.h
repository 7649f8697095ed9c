#pragma once

class VQmtIOSettings;

// The options that only the host plug-in reads: how the host scene is
// converted, what the exporter walks, and a few hidden switches. Added
// after the common import and export options and before the reader and
// writer options; a block whose group is missing is skipped.
void AddSpecificImportIOSettings(VQmtIOSettings& settings);
void AddSpecificExportIOSettings(VQmtIOSettings& settings);
