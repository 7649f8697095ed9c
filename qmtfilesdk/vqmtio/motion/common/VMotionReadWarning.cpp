/*
 * Passes warnings met while reading a motion file to the user notification and, for some, to the
 * reader's own strings. Note and ReportNonFinite both go through Report, so their entries share
 * one id, and both add their line even when the manager has no notification.
 */
#include "vqmtio/motion/common/VMotionReadWarning.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/motion/common/VTextFile.h"

void VMotionReadWarning::Report(VQmtSdkManager& manager, const char* name, const char* description, const char* detail)
{
    if (VQmtUserNotification* notification = manager.GetUserNotification()) {
        // The entry comes first, as the detail is attached to it by the same id.
        notification->AddEntry(kEntry, name, description, AccumulatorEntry::eWarning);
        notification->AddDetail(kEntry, VString(detail));
    }
}

void VMotionReadWarning::Note(VQmtSdkManager& manager, const char* name, const char* description, const char* detail,
                              VString& warnings, VString& message)
{
    warnings += detail;
    warnings += "\n";
    message += detail;
    message += "\n";
    Report(manager, name, description, detail);
}

void VMotionReadWarning::ReportNonFinite(VQmtSdkManager& manager, const char* path, const VTextFile& file,
                                         VString& message)
{
    // Kept in a local because both uses below take its c_str pointer.
    const std::string note = file.GetNonFiniteNote();
    if (note.empty())
        return;
    Report(manager, ExtractFileName(path, true).Buffer(), "Numbers that are not finite were kept as written.",
           note.c_str());
    message += note.c_str();
    message += "\n";
}

std::string VMotionReadWarning::UnendedLastRow(int line)
{
    return "The last row (line " + std::to_string(line) +
           ") ends without a line end, as a row cut inside its last field does: it was read as it stands";
}
