/*
 * Finds a plug by attribute name, then moves one number or three child floats through it, with one
 * status carried along so that the first failure ends the work.
 */
#include "api/HPlugValues.h"

#include "api/HFnDependencyNode.h"
#include "api/HPlug.h"

HColor hReadColor(const HFnDependencyNode& node, const char* attribute, HStatus* status)
{
    HStatus s;
    HPlug plug = node.findPlug(HString(attribute), &s);
    float v[3] = {0.0f, 0.0f, 0.0f};
    for (unsigned i = 0; s && i < 3; ++i) {
        HPlug child = plug.child(i, &s);
        if (s) {
            s = child.getValue(v[i]);
        }
    }
    // A null child 1 with a failed status gives (r, 0, 0), so check status before using the
    // colour.
    hSetStatus(status, s);
    return HColor(v[0], v[1], v[2]);
}

HStatus hWriteColor(HFnDependencyNode& node, const char* attribute, const HColor& color)
{
    HStatus s;
    HPlug plug = node.findPlug(HString(attribute), &s);
    const float v[3] = {color.r, color.g, color.b};
    // Nothing is rolled back: if child 2 fails, children 0 and 1 keep their new values.
    for (unsigned i = 0; s && i < 3; ++i) {
        HPlug child = plug.child(i, &s);
        if (s) {
            s = child.setValue(v[i]);
        }
    }
    return s;
}

double hReadNumber(const HFnDependencyNode& node, const char* attribute, HStatus* status)
{
    HStatus s;
    HPlug plug = node.findPlug(HString(attribute), &s);
    double v = 0.0;
    if (s) {
        s = plug.getValue(v);
    }
    hSetStatus(status, s);
    return v;
}

HStatus hWriteNumber(HFnDependencyNode& node, const char* attribute, double value)
{
    HStatus s;
    HPlug plug = node.findPlug(HString(attribute), &s);
    return s ? plug.setValue(value) : s;
}
