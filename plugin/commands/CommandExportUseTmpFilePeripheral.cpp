/*
 * Stores one boolean export option from a script, taking the value either alone or after a -v or
 * -value flag.
 */
#include "commands/CommandExportUseTmpFilePeripheral.h"

#include "vqmtio/VQmtIOSettings.h"

void* CommandExportUseTmpFilePeripheral::creator()
{
    return new CommandExportUseTmpFilePeripheral;
}

HStatus CommandExportUseTmpFilePeripheral::doIt(const HArgList& args)
{
    unsigned int index = 0;
    // The value is at index 0 in "true" and at index 1 in "-v true". Two words without the flag
    // fall through to the usage error.
    if (args.length() == 2 && (args.asString(0) == "-v" || args.asString(0) == "-value")) {
        index = 1;
    } else if (args.length() != 1) {
        displayError("Use syntax: QMTExportUseTmpFilePeripheral true|false");
        return HStatus::kFailure;
    }
    HStatus status;
    const bool use = args.asBool(index, &status);
    // A word that asBool cannot read is reported through status, so the option is not touched.
    if (!status) {
        displayError("Use syntax: QMTExportUseTmpFilePeripheral true|false");
        return HStatus::kFailure;
    }
    if (VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef())
        settings->SetBoolProp("Export|AdvOptGrp|AxisConvGrp|UseTmpFilePeripheral", use);
    setResult("Success");
    return HStatus::kSuccess;
}
