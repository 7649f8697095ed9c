/*
 * Keeps one segment's names and base position and turns its frames into keys on up to nine curves.
 * Sampling goes in a fixed order: StartSampling opens the key edit on each curve present, AddFrame
 * sets one key per curve for a frame, and StopSampling closes the edit.
 */
#include "vqmtio/motion/htr/VQmtHtrSegment.h"

#include <cstdio>

#include "animation/fcurve/VFCurve.h"
#include "vqmtio/motion/common/VMotionFrameKey.h"

VQmtHtrSegment::VQmtHtrSegment() : mBaseTranslation(0.0, 0.0, 0.0, 1.0)
{
    mName[0] = '\0';
    mParentName[0] = '\0';
    for (VFCurve*& curve : mCurves)
        curve = nullptr;
}

void VQmtHtrSegment::Init(const char* name, const char* parent)
{
    // snprintf cuts a name to 255 characters and still ends it with a null; a null pointer is
    // stored as an empty name.
    std::snprintf(mName, sizeof(mName), "%s", name != nullptr ? name : "");
    std::snprintf(mParentName, sizeof(mParentName), "%s", parent != nullptr ? parent : "");
}

void VQmtHtrSegment::SetBasePosition(const VQmtVector4& translation, const VQmtXMatrix& rotation, double length)
{
    mBaseTranslation = VQmtVector4(translation[0], translation[1], translation[2], 1.0);
    mBaseRotation = rotation;
    mBoneLength = length;
}

void VQmtHtrSegment::StartSampling(int keys)
{
    for (VFCurve* curve : mCurves) {
        if (curve == nullptr)
            continue;
        // The buffer only grows: for 100 keys, a curve with 40 is resized, while one with 120
        // keeps its count.
        if (curve->KeyGetCount() < keys)
            curve->ResizeKeyBuffer(keys);
        curve->KeyModifyBegin();
    }
}

void VQmtHtrSegment::AddFrame(int key, VTime time, const VQmtVector4& t, const VQmtVector4& r, const VQmtVector4& s)
{
    const double values[9] = {t[0], t[1], t[2], r[0], r[1], r[2], s[0], s[1], s[2]};
    VMotionFrameKey frame(time);
    for (int i = 0; i < 9; ++i)
        frame.Set(mCurves[i], key, values[i]);
}

void VQmtHtrSegment::StopSampling()
{
    for (VFCurve* curve : mCurves) {
        if (curve != nullptr)
            curve->KeyModifyEnd();
    }
}
