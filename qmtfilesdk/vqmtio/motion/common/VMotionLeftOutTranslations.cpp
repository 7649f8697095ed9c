/*
 * Collects, for each node, the largest distance noted over the written frames, and turns the list
 * into one sentence for the user. A writer calls Note per joint and frame, then asks for one of
 * the two warnings, which share the joint list and differ only in wording and unit. Nodes are held
 * by pointer and their names read only when a warning is built, so they must outlive the notes.
 */
#include "vqmtio/motion/common/VMotionLeftOutTranslations.h"

#include <cstdio>

#include "scene/graph/VQmtNode.h"

std::string VMotionLeftOutTranslations::RotationWarning(const char* kind) const
{
    if (mJoints.empty())
        return "";
    double largest = 0.0;
    const std::string names = Names(largest);
    const bool one = mJoints.size() == 1;
    // Holds only the fixed wording and one number; the names, whose length has no bound, are
    // joined outside it.
    char tail[200];
    std::snprintf(tail, sizeof(tail), " %s written up to %g degrees from %s rotation in the scene.", one ? "is" : "are",
                  largest, one ? "its" : "their");
    return std::string(kind) + " file written with rotations that the rotation DOFs cannot hold: the " +
           (one ? "bone of " : "bones of ") + names + tail;
}

void VMotionLeftOutTranslations::Note(const VQmtNode* node, double distance)
{
    // The negated test also drops a NaN distance, which a plain "at or below" test would let
    // through.
    if (!(distance > kStill))
        return;
    // A skeleton's joints are noted in the same order at every frame: the
    // one after the last noted is tried before the others.
    for (size_t tried = 0; tried < mJoints.size(); ++tried) {
        // The modulo wraps to the first joint: with three joints and mLast 3, the next frame's
        // first try is index 0.
        const size_t i = (mLast + tried) % mJoints.size();
        if (mJoints[i].mNode == node) {
            if (distance > mJoints[i].mDistance)
                mJoints[i].mDistance = distance;
            mLast = i + 1;
            return;
        }
    }
    mJoints.push_back(Joint{node, distance});
    mLast = mJoints.size();
}

std::string VMotionLeftOutTranslations::Names(double& largest) const
{
    std::string names;
    largest = 0.0;
    for (size_t i = 0; i < mJoints.size(); ++i) {
        // Three joints read "a", "b" and "c"; two read "a" and "b".
        if (i > 0)
            names += i + 1 == mJoints.size() ? " and " : ", ";
        names += "\"";
        names += mJoints[i].mNode->GetNameWithoutNameSpacePrefix().Buffer();
        names += "\"";
        if (mJoints[i].mDistance > largest)
            largest = mJoints[i].mDistance;
    }
    return names;
}

std::string VMotionLeftOutTranslations::Warning(const char* kind) const
{
    if (mJoints.empty())
        return "";
    double largest = 0.0;
    const std::string names = Names(largest);
    const bool one = mJoints.size() == 1;
    char tail[200];
    std::snprintf(tail, sizeof(tail), " %s kept at %s rest place%s, up to %g cm from where the scene moves %s.",
                  one ? "is" : "are", one ? "its" : "their", one ? "" : "s", largest, one ? "it" : "them");
    return std::string(kind) + " file written without joint translations (the option TRANSLATION is off): the " +
           (one ? "joint " : "joints ") + names + tail;
}
