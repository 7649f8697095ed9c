#pragma once

#include <vector>

class VQmtMesh;

// Which host polygon stands for which polygon of a file mesh. A file polygon
// of no corner, or with a corner outside the control points, has no host
// polygon; every other one keeps its own host polygon, so that a dropped
// polygon shifts nothing that is addressed by file polygon.
class QmtHoxaMeshPolygonMap
{
public:
    explicit QmtHoxaMeshPolygonMap(const VQmtMesh& mesh);

    // Drops the trailing polygons when the host made fewer than were kept.
    void MatchHost(int hostPolygonCount);

    int HostCount() const { return static_cast<int>(mFormatOfHost.size()); }
    // -1 when the file polygon has no host polygon.
    int HostOf(int formatPolygon) const;
    // -1 outside the host polygons.
    int FormatOf(int hostPolygon) const;

private:
    std::vector<int> mHostOfFormat;
    std::vector<int> mFormatOfHost;
};
