#pragma once

#include "animation/fcurve/VFCurve.h"
#include "api/HPlug.h"

#include <string>

// One host plug that the bake engine samples, with the curve that receives
// a key per sampled frame.
class QmtHoxaSample
{
public:
    QmtHoxaSample(const HPlug& plug, bool reduce);

    // Room for count keys, and one modification batch for all of them.
    void SamplingStart(int count);
    // Reads the plug at the host's current time into a key at the frame's
    // time; false when the value cannot be read.
    bool AddSampleAt(int frame);
    void SamplingEnd();

    // The same node (by full DAG path name) and the same plug name.
    bool MatchesPlug(const HPlug& other) const;
    // Makes curve a copy of the sampled curve with its values scaled and,
    // when asked at queueing, reduced; the sample keeps its own keys. True
    // when curve has keys.
    bool ApplyToCurve(VFCurve& curve, double scale);

    // What MatchesPlug compares: the node's full DAG path name (empty
    // outside the DAG), a dot and the plug's name.
    static std::string MatchKey(const HPlug& plug);
    const std::string& GetMatchKey() const { return mMatchKey; }
    const HPlug& GetPlug() const { return mPlug; }
    VFCurve& GetCurve() { return mCurve; }
    bool GetReduce() const { return mReduce; }

private:
    HPlug mPlug;
    VFCurve mCurve;
    bool mReduce;
    std::string mMatchKey;
};
