#pragma once

#include <string>
#include <vector>

class VQmtNode;

// The joints whose translation a skeleton writer leaves out of its file
// (a joint written with rotation channels only), each with the largest
// distance it stands from its rest place at a written frame: what a reader
// of the file loses. The same for rotations a bone's DOFs cannot hold, the
// distance then an angle in degrees (RotationWarning). Joints are kept in the order they were first seen, so
// that the warning names them as the file lists them.
class VMotionLeftOutTranslations
{
public:
    // Distances at or below this one (in the scene's units) are the noise
    // of evaluating a still joint, not a motion left out.
    static constexpr double kStill = 1.0e-5;

    // The joint's translation at a written frame lies `distance` from its
    // rest translation, which the file keeps in its place.
    void Note(const VQmtNode* node, double distance);
    bool IsEmpty() const { return mJoints.empty(); }
    // One warning that names every joint left at rest and the largest
    // distance among them: "" when no joint moved. `kind` names the files
    // ("BVH", "AMC").
    std::string Warning(const char* kind) const;
    // The same for rotations left out (distances in degrees): one warning
    // naming every joint whose bone cannot turn as the scene turns it.
    std::string RotationWarning(const char* kind) const;

private:
    // The joints' names, quoted and listed, and the largest distance.
    std::string Names(double& largest) const;

    struct Joint
    {
        const VQmtNode* mNode;
        double mDistance;
    };
    std::vector<Joint> mJoints;
    // The joint noted last, where the next note most often goes.
    size_t mLast = 0;
};
