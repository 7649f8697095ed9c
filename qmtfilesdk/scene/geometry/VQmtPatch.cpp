/*
 * Holds the settings of a patch surface, sizes the base's control points from them, and writes and
 * reads both through a stream. SizeControlPoints turns the two counts into a number of points;
 * InitControlPoints, assignment and reading store the counts first and then call it. The stream
 * carries types, counts, steps, four cap bytes, the surface mode and then the base's content.
 * Nothing in it labels a field, so writer and reader must keep the same order and sizes.
 */
#include "scene/geometry/VQmtPatch.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"
#include "scene/geometry/CloneGeometry.h"

#include <climits>

QMT_OBJECT_IMPLEMENT(VQmtPatch)

namespace {

bool WriteField(VQmtStream& stream, const void* data, int size)
{
    // A partial transfer counts as failure, since only the full size returns true.
    return stream.Write(data, size) == size;
}

bool ReadField(const VQmtStream& stream, void* data, int size)
{
    return stream.Read(data, size) == size;
}

} // namespace

VQmtPatch::VQmtPatch(VQmtSdkManager& manager, const char* name) : VQmtGeometry(manager, name)
{
    // The constructor gives the members no initial values of its own, so this call is what defines
    // them.
    Reset();
}

VQmtPatch::~VQmtPatch() {}

void VQmtPatch::Destruct(bool recursive, bool dependents)
{
    Reset();
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtPatch::GetAttributeType() const
{
    return ePatch;
}

VString VQmtPatch::GetTypeName() const
{
    return VString("Patch");
}

VStringList VQmtPatch::GetTypeFlags() const
{
    return VStringList();
}

int VQmtPatch::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtPatch& VQmtPatch::Reset()
{
    // The counts drop to 0 here without a call to SizeControlPoints, so counts and points can
    // differ until the next sizing.
    mUType = eLinear;
    mVType = eLinear;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUClosed = false;
    mVClosed = false;
    mUCappedBottom = false;
    mUCappedTop = false;
    mVCappedBottom = false;
    mVCappedTop = false;
    mSurfaceMode = eHIGH;
    return *this;
}

void VQmtPatch::SizeControlPoints()
{
    // Widening one factor first makes the product exact: 65536 x 65536 is 4294967296, which an int
    // cannot hold.
    const long long count = static_cast<long long>(mUCount) * mVCount;
    // Each count is tested by itself because two negative ones have a positive product: -2 x -3
    // would otherwise ask for 6 points.
    InitControlPoints(mUCount > 0 && mVCount > 0 && count <= INT_MAX ? static_cast<int>(count) : 0);
}

void VQmtPatch::InitControlPoints(int uCount, EPatchType uType, int vCount, EPatchType vType)
{
    mUCount = uCount;
    mUType = uType;
    mVCount = vCount;
    mVType = vType;
    SizeControlPoints();
}

void VQmtPatch::SetStep(int uStep, int vStep)
{
    mUStep = uStep;
    mVStep = vStep;
}

void VQmtPatch::SetClosed(bool u, bool v)
{
    mUClosed = u;
    mVClosed = v;
}

void VQmtPatch::SetUCapped(bool bottom, bool top)
{
    mUCappedBottom = bottom;
    mUCappedTop = top;
}

void VQmtPatch::SetVCapped(bool bottom, bool top)
{
    mVCappedBottom = bottom;
    mVCappedTop = top;
}

VQmtPatch& VQmtPatch::operator=(const VQmtPatch& source)
{
    if (&source == this) {
        return *this;
    }
    Reset();
    mSurfaceMode = source.mSurfaceMode;
    mUStep = source.mUStep;
    mVStep = source.mVStep;
    mUClosed = source.mUClosed;
    mVClosed = source.mVClosed;
    mUCappedBottom = source.mUCappedBottom;
    mUCappedTop = source.mUCappedTop;
    mVCappedBottom = source.mVCappedBottom;
    mVCappedTop = source.mVCappedTop;
    mUCount = source.mUCount;
    mVCount = source.mVCount;
    mUType = source.mUType;
    mVType = source.mVType;
    // Needs the counts copied above; sizing before them would use the zeros left by Reset.
    SizeControlPoints();
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtPatch::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}

bool VQmtPatch::ContentWriteTo(VQmtStream& stream) const
{
    // The position in this list is the stream position, and ContentReadFrom picks the values out
    // by the same index.
    const int fields[] = {mUType, mVType, mUCount, mVCount, mUStep, mVStep};
    for (int field : fields) {
        if (!WriteField(stream, &field, sizeof(field))) {
            return false;
        }
    }
    const bool flags[] = {mUCappedBottom, mUCappedTop, mVCappedBottom, mVCappedTop};
    for (bool flag : flags) {
        // Each flag takes exactly one byte, whatever size the platform gives bool.
        const unsigned char byte = flag ? 1 : 0;
        if (!WriteField(stream, &byte, 1)) {
            return false;
        }
    }
    const int mode = mSurfaceMode;
    if (!WriteField(stream, &mode, sizeof(mode))) {
        return false;
    }
    return VQmtGeometryBase::ContentWriteTo(stream);
}

bool VQmtPatch::ContentReadFrom(const VQmtStream& stream)
{
    // Everything is read into locals first, so a stream that ends within the patch's own fields
    // leaves the members as they were.
    int fields[6] = {};
    for (int& field : fields) {
        if (!ReadField(stream, &field, sizeof(field))) {
            return false;
        }
    }
    unsigned char flags[4] = {};
    for (unsigned char& flag : flags) {
        if (!ReadField(stream, &flag, 1)) {
            return false;
        }
    }
    int mode = 0;
    if (!ReadField(stream, &mode, sizeof(mode))) {
        return false;
    }
    // The numbers are cast as they come, with no range check, so a type outside the enum is kept
    // as read.
    mUType = static_cast<EPatchType>(fields[0]);
    mVType = static_cast<EPatchType>(fields[1]);
    mUCount = fields[2];
    mVCount = fields[3];
    mUStep = fields[4];
    mVStep = fields[5];
    // Any nonzero byte reads as true, although the writer stores only 0 or 1.
    mUCappedBottom = flags[0] != 0;
    mUCappedTop = flags[1] != 0;
    mVCappedBottom = flags[2] != 0;
    mVCappedTop = flags[3] != 0;
    mSurfaceMode = static_cast<ESurfaceMode>(mode);
    // The points are sized from the new counts before the base reads its own content. The members
    // keep their new values even if that read returns false.
    SizeControlPoints();
    return VQmtGeometryBase::ContentReadFrom(stream);
}
