/*
 * Copies property values first and object links second, leaving the linked objects themselves
 * uncopied.
 */
#include "scene/constraints/VQmtObjectCopy.h"

#include "object/VQmtObject.h"

void CopyPropertyValuesAndConnections(VQmtObject& target, const VQmtObject& source)
{
    if (&target == &source) {
        return;
    }
    // Must come before the loop, which looks up the target's properties by name and skips the
    // links of one that does not exist yet.
    target.CopyPropertiesFrom(source);
    const VQmtPropertyHandle& root = source.GetRootProperty().GetPropertyHandle();
    // Visits only the direct children of the root property; links on properties nested deeper are
    // not carried over.
    for (VQmtPropertyHandle child = root.GetChild(); child.Valid(); child = child.GetSibling()) {
        if (child.GetType() != eQmtReference) {
            continue;
        }
        const VQmtProperty from(child);
        VQmtProperty to = target.FindProperty(child.GetName(), true);
        if (!to.IsValid()) {
            continue;
        }
        const int sources = from.GetSrcObjectCount();
        for (int i = 0; i < sources; ++i) {
            to.ConnectSrcObject(from.GetSrcObject(i), 0);
        }
        const int destinations = from.GetDstObjectCount();
        for (int i = 0; i < destinations; ++i) {
            to.ConnectDstObject(from.GetDstObject(i), 0);
        }
    }
}
