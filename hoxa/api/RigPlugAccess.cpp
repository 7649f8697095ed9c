/*
 * Finds plugs by name on a node and reads, writes or traces them. Each helper passes the status of
 * the lookup on to the next step, so a failed lookup touches no value.
 */
#include "api/RigPlugAccess.h"

#include "api/HPlug.h"
#include "api/HPlugArray.h"

namespace rigplugs {

HStatus readNumber(const HFnDependencyNode& fn, const char* name, double& value)
{
    HStatus s;
    HPlug plug = fn.findPlug(HString(name), &s);
    return s ? plug.getValue(value) : s;
}

HStatus writeNumber(const HFnDependencyNode& fn, const char* name, double value)
{
    HStatus s;
    HPlug plug = fn.findPlug(HString(name), &s);
    return s ? plug.setValue(value) : s;
}

HStatus read3(const HFnDependencyNode& fn, const char* name, double out[3])
{
    HStatus s;
    HPlug plug = fn.findPlug(HString(name), &s);
    // Stops at the first failure, leaving the earlier entries of out already filled.
    for (unsigned i = 0; s && i < 3; ++i) {
        HPlug child = plug.child(i, &s);
        if (s) {
            s = child.getValue(out[i]);
        }
    }
    return s;
}

HStatus write3(const HFnDependencyNode& fn, const char* name, const double in[3])
{
    HStatus s;
    HPlug plug = fn.findPlug(HString(name), &s);
    // Children are set one by one with no rollback: if the second fails, the first keeps its new
    // value.
    for (unsigned i = 0; s && i < 3; ++i) {
        HPlug child = plug.child(i, &s);
        if (s) {
            s = child.setValue(in[i]);
        }
    }
    return s;
}

HObject sourceNode(const HFnDependencyNode& fn, const char* name, HStatus* status)
{
    HStatus s;
    HPlug plug = fn.findPlug(HString(name), &s);
    // An array plug is followed through its first physical element, whatever that element's
    // logical index is.
    if (s && plug.isArray()) {
        plug = plug.elementByPhysicalIndex(0, &s);
    }
    HPlugArray sources;
    if (s && plug.connectedTo(sources, true, false, &s) && sources.length() > 0) {
        hSetStatus(status, HStatus::kSuccess);
        return sources[0].node();
    }
    // A missing plug, an empty array and an unconnected plug all end here with the same status.
    hSetStatus(status, HStatus::kNotFound);
    return HObject();
}

} // namespace rigplugs
