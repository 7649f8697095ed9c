/*
 * Answers a unit query from a fixed table of centimetre factors: doIt checks the argument count,
 * and CentimetresPerUnit searches the table.
 */
#include "commands/CommandQMTConvertUnitString.h"

#include <cstring>
#include <strings.h>

namespace {

struct Unit
{
    const char* mName;
    double mCentimetres;
};

// The mile is not 5280 times the ft entry, which would give 160934.4.
const Unit kUnits[] = {
    {"mm", 0.1},  {"cm", 1.0},   {"m", 100.0},  {"km", 100000.0},
    {"in", 2.54}, {"ft", 30.48}, {"yd", 91.44}, {"mi", 160934.721869444}, // the US survey mile
};

const char kUsage[] = "Use syntax: QMTConvertUnitString mm | cm | m | km | in | ft | yd | mi";

} // namespace

void* CommandQMTConvertUnitString::creator()
{
    return new CommandQMTConvertUnitString;
}

bool CommandQMTConvertUnitString::CentimetresPerUnit(const char* unit, double& centimetres)
{
    // An unknown name leaves centimetres untouched, so the caller must test the return value.
    for (const Unit& known : kUnits) {
        if (strcasecmp(unit, known.mName) == 0) {
            centimetres = known.mCentimetres;
            return true;
        }
    }
    return false;
}

HStatus CommandQMTConvertUnitString::doIt(const HArgList& args)
{
    // A wrong count fails but still sets a result, unlike an unknown unit, which sets none. Two
    // arguments show only the usage; none shows both messages.
    if (args.length() != 1) {
        // Without a unit there is nothing to read: the usage, then the
        // syntax error; the answer stays one centimetre.
        displayError(kUsage);
        if (args.length() == 0)
            displayError("Syntax Error");
        setResult(1.0);
        return HStatus::kFailure;
    }
    double centimetres = 1.0;
    if (!CentimetresPerUnit(args.asString(0).asChar(), centimetres)) {
        displayError(HString("Unknown unit: ") + args.asString(0));
        displayError(kUsage);
        return HStatus::kFailure;
    }
    // For example, "FT" matches ft whatever its case and answers 30.48.
    setResult(centimetres);
    return HStatus::kSuccess;
}
