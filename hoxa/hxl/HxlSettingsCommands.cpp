/*
 * Registers the script commands that read and set session-wide settings: up axis, units, current
 * time, playback range, joint display scale and undo. Each handler gets an HxlCall, looks at its
 * mode, then either puts an answer in call.result or writes the new setting, and reports bad input
 * through call.fail. Times are held in the session as seconds and cross to and from the script as
 * frames, so the session's time unit decides the numbers a script sees. The last function gathers
 * this group and the other command groups into one registration call.
 */
#include "api/HTime.h"
#include "host/HostSession.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "hxl/HxlCommandModes.h"

#include <cmath>
#include <memory>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

// One row of a unit table: the code the session stores and the two spellings a script may use for
// it.
struct UnitName
{
    int code;
    const char* name;
    const char* fullName;
};

const UnitName kLinearUnits[] = {{1, "in", "inch"},      {2, "ft", "foot"},       {3, "yd", "yard"},
                                 {4, "mi", "mile"},      {5, "mm", "millimeter"}, {6, "cm", "centimeter"},
                                 {7, "km", "kilometer"}, {8, "m", "meter"}};
const UnitName kAngleUnits[] = {{1, "rad", "radian"}, {2, "deg", "degree"}, {3, "min", "minute"}, {4, "sec", "second"}};
// Codes 1 to 11 have names of their own. Higher codes are absent here because timeUnitName()
// builds their names from the frame rate.
const UnitName kTimeUnits[] = {{1, "hour", "hour"},         {2, "min", "min"},     {3, "sec", "sec"},
                               {4, "millisec", "millisec"}, {5, "game", "game"},   {6, "film", "film"},
                               {7, "pal", "pal"},           {8, "ntsc", "ntsc"},   {9, "show", "show"},
                               {10, "palf", "palf"},        {11, "ntscf", "ntscf"}};

// Taking the table by reference lets the compiler deduce its length. The result points into the
// table itself, or is null when no row has the code.
template <size_t N>
const UnitName* byCode(const UnitName (&table)[N], int code)
{
    for (const UnitName& unit : table) {
        if (unit.code == code) {
            return &unit;
        }
    }
    return nullptr;
}

// Accepts the short or the full spelling, compared exactly and with case, so "cm" and "centimeter"
// find the same row and "CM" finds none.
template <size_t N>
const UnitName* byName(const UnitName (&table)[N], const std::string& name)
{
    for (const UnitName& unit : table) {
        if (name == unit.name || name == unit.fullName) {
            return &unit;
        }
    }
    return nullptr;
}

// A code outside the table is named by its rounded rate: a unit of 1/120 second gives "120fps". A
// unit without a positive length gives "film", which also avoids dividing by zero.
std::string timeUnitName(int code)
{
    if (const UnitName* unit = byCode(kTimeUnits, code)) {
        return unit->name;
    }
    double seconds = HTime::secondsPerUnit(static_cast<HTime::Unit>(code));
    return seconds > 0.0 ? std::to_string(static_cast<int>(std::lround(1.0 / seconds))) + "fps" : "film";
}

// Reverses timeUnitName(), so a name given by a query can be set again. Returns 0 for an unknown
// name, which is free as a failure mark because the table's codes start at 1.
int timeUnitCode(const std::string& name)
{
    if (const UnitName* unit = byName(kTimeUnits, name)) {
        return unit->code;
    }
    // The search starts after the table's last code and compares generated names. If two codes
    // round to the same rate, the lower code wins.
    for (int code = 12; code < HTime::kUserDef; ++code) {
        if (timeUnitName(code) == name) {
            return code;
        }
    }
    return 0;
}

// The result is above zero even when the session's unit has no length of its own, so toFrames()
// can divide by it; the fallback is 24 frames a second.
double secondsPerFrame()
{
    double seconds = HTime::secondsPerUnit(static_cast<HTime::Unit>(session().timeUnit));
    return seconds > 0.0 ? seconds : 1.0 / 24.0;
}

// At 24 frames a second, 2 seconds become 48 frames, and toSeconds() turns 48 back into 2.
double toFrames(double seconds)
{
    return seconds / secondsPerFrame();
}

double toSeconds(double frames)
{
    return frames * secondsPerFrame();
}

// A query answers for one unit. Otherwise the given flags are applied in the order linear, angle,
// time, each as soon as its name is recognised, so an unknown time name leaves a linear unit from
// the same call already set.
bool runCurrentUnit(HxlCall& call)
{
    HostSession& s = session();
    bool full = call.has("fullName");
    if (call.mode == HxlCall::kQuery) {
        std::string what = call.queried();
        // fullName only changes the spelling of an answer. When it is itself the queried flag, the
        // unit is picked from the other flags, with linear as the last choice.
        if (what == "fullName") {
            what = call.has("angle") ? "angle" : (call.has("time") ? "time" : "linear");
        }
        if (what == "linear") {
            const UnitName* unit = byCode(kLinearUnits, s.linearUnit);
            call.result = HxlValue(unit ? (full ? unit->fullName : unit->name) : "cm");
        } else if (what == "angle") {
            const UnitName* unit = byCode(kAngleUnits, s.angleUnit);
            call.result = HxlValue(unit ? (full ? unit->fullName : unit->name) : "deg");
        } else if (what == "time") {
            // The full flag plays no part here, since both spellings of a time unit are the same
            // in the table.
            call.result = HxlValue(timeUnitName(s.timeUnit));
        } else {
            return call.fail("nothing to query");
        }
        return true;
    }
    if (call.has("linear")) {
        const UnitName* unit = byName(kLinearUnits, call.str("linear"));
        if (!unit) {
            return call.fail("unknown linear unit \"" + call.str("linear") + "\"");
        }
        s.linearUnit = unit->code;
    }
    if (call.has("angle")) {
        const UnitName* unit = byName(kAngleUnits, call.str("angle"));
        if (!unit) {
            return call.fail("unknown angle unit \"" + call.str("angle") + "\"");
        }
        s.angleUnit = unit->code;
    }
    if (call.has("time")) {
        int code = timeUnitCode(call.str("time"));
        if (code == 0) {
            return call.fail("unknown time unit \"" + call.str("time") + "\"");
        }
        s.timeUnit = code;
    }
    return true;
}

bool runPlaybackOptions(HxlCall& call)
{
    HostSession& s = session();
    // Ties a flag to the session field behind it, so that query and edit walk the same list and a
    // new range flag needs only one new row.
    struct Range
    {
        const char* flag;
        double* seconds;
    };
    const Range ranges[] = {{"minTime", &s.minTime},
                            {"maxTime", &s.maxTime},
                            {"animationStartTime", &s.animationStart},
                            {"animationEndTime", &s.animationEnd}};
    if (call.mode == HxlCall::kQuery) {
        std::string what = call.queried();
        for (const Range& range : ranges) {
            if (what == range.flag) {
                // The conversion uses the time unit at the moment of the query: a stored 1 second
                // reads as 24 at 24 frames a second and as 30 at 30.
                call.result = HxlValue(toFrames(*range.seconds));
                return true;
            }
        }
        // The answers for speed, step and loop are constants with no session field behind them.
        if (what == "playbackSpeed" || what == "by") {
            call.result = HxlValue(1.0);
            return true;
        }
        if (what == "loop") {
            call.result = HxlValue("continuous");
            return true;
        }
        return call.fail("nothing to query");
    }
    for (const Range& range : ranges) {
        if (call.has(range.flag)) {
            *range.seconds = toSeconds(call.number(range.flag));
        }
    }
    return true;
}

} // namespace

void registerHxlSettingsCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();

    commands
        .add("upAxis", "axis|ax:s rotateView|rv:b", kCreateQuery,
             [](HxlCall& call) {
                 if (call.mode == HxlCall::kQuery) {
                     call.result = HxlValue(session().yAxisUp ? "y" : "z");
                     return true;
                 }
                 std::string axis = call.str("axis");
                 if (axis != "y" && axis != "z") {
                     return call.fail("the up axis is y or z, not \"" + axis + "\"");
                 }
                 session().yAxisUp = axis == "y";
                 return true;
             })
        .maxObjects = 0;

    commands
        .add("currentUnit", "linear|l:s angle|a:s time|t:s fullName|f updateAnimation|ua:b", kCreateQuery,
             runCurrentUnit)
        .maxObjects = 0;

    HxlCommandSpec& time = commands.add("currentTime", "update|u:b edit|e", kCreateQuery, [](HxlCall& call) {
        if (call.mode == HxlCall::kQuery) {
            call.result = HxlValue(toFrames(session().currentTime));
            return true;
        }
        if (call.objects.empty()) {
            return call.fail("missing argument");
        }
        double frame = 0.0;
        // A number object is used directly, while a text must be a number from start to end: "12"
        // passes and "12abc" is refused.
        if (!call.objects[0].isNumber() && !HxlValue::parseFloat(call.object(), frame)) {
            return call.fail("\"" + call.object() + "\" is not a time");
        }
        frame = call.objects[0].isNumber() ? call.objects[0].asFloat() : frame;
        session().currentTime = toSeconds(frame);
        call.result = HxlValue(frame);
        return true;
    });
    time.maxObjects = 1;

    commands
        .add("playbackOptions",
             "minTime|min:f maxTime|max:f animationStartTime|ast:f animationEndTime|aet:f loop|l:s "
             "playbackSpeed|ps:f by|by:f",
             kCreateQuery, runPlaybackOptions)
        .maxObjects = 0;

    // The scale lives in the handler's shared pointer and not in the session. Copies of the
    // handler share one number, and each registration starts again at 1.0.
    auto jointScale = std::make_shared<double>(1.0);
    HxlCommandSpec& joints = commands.add("jointDisplayScale", "absolute|a", kCreateQuery, [jointScale](HxlCall& call) {
        if (call.mode == HxlCall::kQuery) {
            call.result = HxlValue(*jointScale);
            return true;
        }
        double value = call.objects.empty() ? 0.0 : call.objects[0].asFloat();
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // numbers. A text without a leading number reads as 0 and is refused too.
        if (call.objects.empty() || !(value > 0.0)) {
            return call.fail("the joint display scale must be a positive number");
        }
        *jointScale = value;
        return true;
    });
    joints.maxObjects = 1;

    commands
        .add("undo", "", HxlCommandSpec::kCreateMode,
             [](HxlCall& call) {
                 if (!session().undo()) {
                     return call.fail("there are no more commands to undo");
                 }
                 call.result = HxlValue(1);
                 return true;
             })
        .maxObjects = 0;
}

// The single entry point that fills an interpreter with the scene commands, group by group.
void registerHxlSceneCommands(HxlInterpreter& interpreter)
{
    registerHxlNodeCommands(interpreter);
    registerHxlAttributeCommands(interpreter);
    registerHxlSettingsCommands(interpreter);
    registerHxlRigCommands(interpreter);
    registerHxlGeometryCommands(interpreter);
    registerHxlDeformerCommands(interpreter);
    registerHxlCacheCommands(interpreter);
    registerHxlCharacterCommands(interpreter);
    registerHxlSceneBuildCommands(interpreter);
}

} // namespace hoxa
