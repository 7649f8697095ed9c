/*
 * Builds a two-way index between file polygons and host polygons. The constructor numbers the
 * polygons it keeps in file order, so for each kept p, mFormatOfHost[mHostOfFormat[p]] is p again.
 * MatchHost then cuts both vectors back together to the count the host really made.
 */
#include "import/QmtHoxaMeshPolygonMap.h"

#include "scene/geometry/VQmtMesh.h"

QmtHoxaMeshPolygonMap::QmtHoxaMeshPolygonMap(const VQmtMesh& mesh)
{
    const int points = mesh.GetControlPointsCount();
    const int polygons = mesh.GetPolygonCount();
    mHostOfFormat.assign(static_cast<size_t>(polygons > 0 ? polygons : 0), -1);
    for (int p = 0; p < polygons; ++p) {
        const int size = mesh.GetPolygonSize(p);
        bool valid = size > 0;
        for (int c = 0; valid && c < size; ++c) {
            const int point = mesh.GetPolygonVertex(p, c);
            valid = point >= 0 && point < points;
        }
        if (!valid)
            continue;
        // The next host index is the number kept so far. With three polygons of which the second
        // is invalid, mHostOfFormat ends as {0, -1, 1} and mFormatOfHost as {0, 2}.
        mHostOfFormat[static_cast<size_t>(p)] = static_cast<int>(mFormatOfHost.size());
        mFormatOfHost.push_back(p);
    }
}

void QmtHoxaMeshPolygonMap::MatchHost(int hostPolygonCount)
{
    if (hostPolygonCount == static_cast<int>(mFormatOfHost.size()))
        return;
    // The host refused polygons of its own: only the leading ones are known
    // to line up.
    if (hostPolygonCount < static_cast<int>(mFormatOfHost.size())) {
        // The reverse entries are cleared before the resize, because the loop still reads the tail
        // that the resize drops. A negative count acts as 0.
        for (size_t h = static_cast<size_t>(hostPolygonCount > 0 ? hostPolygonCount : 0); h < mFormatOfHost.size(); ++h)
            mHostOfFormat[static_cast<size_t>(mFormatOfHost[h])] = -1;
        mFormatOfHost.resize(static_cast<size_t>(hostPolygonCount > 0 ? hostPolygonCount : 0));
    }
}

int QmtHoxaMeshPolygonMap::HostOf(int formatPolygon) const
{
    if (formatPolygon < 0 || formatPolygon >= static_cast<int>(mHostOfFormat.size()))
        return -1;
    return mHostOfFormat[static_cast<size_t>(formatPolygon)];
}

int QmtHoxaMeshPolygonMap::FormatOf(int hostPolygon) const
{
    if (hostPolygon < 0 || hostPolygon >= static_cast<int>(mFormatOfHost.size()))
        return -1;
    return mFormatOfHost[static_cast<size_t>(hostPolygon)];
}
