/*
 * Manages what a geometry adds to its base: connected deformers and weighted maps, a list of
 * shapes with one name each, and an optional pivot. Shape i and name i belong together, and the
 * name also finds the property that holds the shape's curves in the takes. These properties need a
 * node, so SetNode creates them for shapes added earlier. For the version-5 format, names and
 * curve channels are converted take by take, with the old names kept aside for the way back.
 * Assignment copies deformers and shapes as new objects, and Clone relies on it.
 */
#include "scene/geometry/VQmtGeometry.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/graph/VQmtNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The size is tied to eERROR_COUNT, which is also the count passed to mError. A new error id needs
// its text here at the same position.
const char* const kGeometryErrors[VQmtGeometry::eERROR_COUNT] = {
    "Parameter out of range.",
    "Parameter is NULL.",
    "Material not found.",
    "Material already added.",
    "Texture not found.",
    "Texture already added.",
    "Shape already added.",
    "Shape name is invalid.",
    "Shape name is already used.",
    "No shape curve found.",
    "",
};

// Channel colours, taken in turn by shape index.
const float kShapeChannelColors[20][3] = {
    {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 1.0f},   {1.0f, 1.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
    {1.0f, 0.0f, 1.0f},  {0.47f, 0.0f, 0.0f},  {0.3f, 0.61f, 0.0f},  {0.51f, 0.75f, 1.0f}, {1.0f, 0.49f, 0.0f},
    {0.57f, 0.0f, 1.0f}, {1.0f, 0.78f, 1.0f},  {0.0f, 0.35f, 0.0f},  {1.0f, 0.98f, 0.61f}, {0.65f, 0.49f, 0.31f},
    {0.8f, 0.8f, 0.8f},  {0.78f, 1.0f, 0.61f}, {1.0f, 0.86f, 0.73f}, {0.37f, 0.0f, 0.37f}, {0.65f, 0.65f, 0.0f},
};

// CreateShapeChannelName takes the length as sizeof minus 1, that is 8 characters without the
// closing zero.
const char kShapeChannelSuffix[] = " (Shape)";

// snprintf cuts the text at 63 characters. The longest format used here needs 24 with a ten-digit
// number, so nothing is lost.
VString FormatIndex(const char* format, int index)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), format, index);
    return VString(buffer);
}

// x, y and z of the point as the row vector (x, y, z, 1) times the matrix;
// w is kept.
void TransformPoint(VQmtVector4& point, const VQmtXMatrix& m)
{
    // The coordinates are read first because the loop overwrites the point while later columns
    // still need the old values. With an identity whose last row is (10, 0, 0, 1), the point (1,
    // 2, 3) becomes (11, 2, 3).
    const double x = point[0];
    const double y = point[1];
    const double z = point[2];
    for (int c = 0; c < 3; ++c) {
        point[c] = x * m.Get(0, c) + y * m.Get(1, c) + z * m.Get(2, c) + m.Get(3, c);
    }
}

// Turns the normals by the rotation part of the pivot: the upper 3x3 rows
// scaled to unit length, read as Euler XYZ angles and applied as that
// rotation. A mirroring pivot (negative determinant) mirrors the normals
// with the points: the rotation is taken from the negated rows and its
// result negated again.
void RotateNormals(VQmtVector4* normals, int count, const VQmtXMatrix& m)
{
    VQmtVector4 rows[3];
    for (int r = 0; r < 3; ++r) {
        rows[r] = VQmtVector4(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), 0.0);
    }
    // The triple product of the rows has the sign of the determinant. Scaling by (-1, 1, 1) gives
    // -1, so the rows are negated to (1, 0, 0), (0, -1, 0), (0, 0, -1), a half turn about X. That
    // turn keeps the normal (1, 0, 0), and the final sign makes it (-1, 0, 0), as the mirror
    // demands.
    const bool mirror = rows[0].CrossProduct(rows[1]).DotProduct(rows[2]) < 0.0;
    for (int r = 0; r < 3; ++r) {
        // Dividing by the length removes the scaling, so that the angles below come from
        // directions alone.
        const double length = rows[r].Length();
        // A flat axis gives the row nothing to turn by.
        const double factor = length > 0.0 ? (mirror ? -1.0 : 1.0) / length : 0.0;
        rows[r] *= factor;
    }
    const VQmtVector4& u = rows[0];
    const VQmtVector4& v = rows[1];
    const VQmtVector4& w = rows[2];
    // In the rotation applied below, the third element of the first row is minus the sine of y,
    // which is why y is read from it with its sign changed.
    const double c = u[2];
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Near y = -90 degrees the cosine of y is almost zero: x and z then turn about the same axis
    // and the general formulas would divide up rounding noise. z stays 0 and x takes the whole
    // turn; the last branch does the same near +90 degrees.
    if (c >= 0.999999) {
        x = std::atan2(-w[1], -w[0]);
        y = -M_PI / 2.0;
    } else if (c > -0.999999) {
        // A quarter turn about Z has the rows (0, 1, 0), (-1, 0, 0), (0, 0, 1): x and y come out
        // as 0 and z as 90 degrees, and the normal (1, 0, 0) becomes (0, 1, 0).
        x = std::atan2(v[2], w[2]);
        y = -std::asin(c);
        z = std::atan2(u[1], u[0]);
    } else {
        x = std::atan2(v[0], v[1]);
        y = M_PI / 2.0;
    }
    const double cx = std::cos(x), sx = std::sin(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double cz = std::cos(z), sz = std::sin(z);
    const double sign = mirror ? -1.0 : 1.0;
    for (int i = 0; i < count; ++i) {
        VQmtVector4& n = normals[i];
        // Copies again, as each output component needs the three old ones. The fourth component is
        // left as it is.
        const double nx = n[0];
        const double ny = n[1];
        const double nz = n[2];
        n[0] = sign * (cy * cz * nx + (cz * sx * sy - cx * sz) * ny + (sx * sz + cz * cx * sy) * nz);
        n[1] = sign * (cy * sz * nx + (sx * sy * sz + cx * cz) * ny + (sz * cx * sy - cz * sx) * nz);
        n[2] = sign * (-sy * nx + sx * cy * ny + cx * cy * nz);
    }
}

// Replaces entry index of a list of owned strings, appending when the list
// is shorter; the places in between stay empty (null).
bool StoreString(VArrayTemplate<VString*>& list, int index, const VString& value)
{
    // Pads until the list is exactly index long, so the append below lands on index. With one
    // entry and index 3, two nulls go in as entries 1 and 2 and the string becomes entry 3.
    while (list.GetCount() < index) {
        if (list.Add(nullptr) < 0) {
            return false;
        }
    }
    // Copied before the old entry is deleted, so value may even refer to that entry.
    VString* copy = new VString(value);
    if (index < list.GetCount()) {
        delete list.GetAt(index);
        list.SetAt(index, copy);
        return true;
    }
    // On failure the new string has no owner yet and is freed here; nulls already added as padding
    // stay in the list.
    if (list.Add(copy) < 0) {
        delete copy;
        return false;
    }
    return true;
}

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtGeometry)

VQmtGeometry::VQmtGeometry(VQmtSdkManager& manager, const char* name)
    : VQmtGeometryBase(manager, name), mPivot(nullptr), mError(kGeometryErrors, eERROR_COUNT)
{
}

VQmtGeometry::~VQmtGeometry()
{
    // Destruct may have done part of this before. Null pointers and emptied lists make the second
    // pass harmless. The shapes themselves are not deleted here, just the pointers to them.
    delete mPivot;
    mPivot = nullptr;
    DeleteStrings(mShapeNames);
    mShapes.Clear();
    ClearTemporaryShapeNames();
}

void VQmtGeometry::Destruct(bool recursive, bool dependents)
{
    // The pointer is set to null because the destructor deletes it again.
    delete mPivot;
    mPivot = nullptr;
    mShapes.Clear();
    DeleteStrings(mShapeNames);
    VQmtGeometryBase::Destruct(recursive, dependents);
}

void VQmtGeometry::DeleteStrings(VArrayTemplate<VString*>& list)
{
    // Entries may be null, from the padding in StoreString; deleting null does nothing.
    for (int i = 0; i < list.GetCount(); ++i) {
        delete list.GetAt(i);
    }
    list.Clear();
}

int VQmtGeometry::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtGeometryBase::Compare(other, mode);
    return 0;
}

VQmtNodeAttribute::EAttributeType VQmtGeometry::GetAttributeType() const
{
    // The name conversion and CleanShapeChannel compare this value with eMesh, so the type a
    // derived class returns decides how its shapes are named.
    return eUnidentified;
}

// ---- Deformers -------------------------------------------------------------------

int VQmtGeometry::AddDeformer(VQmtDeformer* deformer)
{
    if (deformer == nullptr) {
        return -1;
    }
    // The count before the connection is the position the new deformer takes at the end.
    const int index = GetDeformerCount();
    return GetRootProperty().ConnectSrcObject(deformer) ? index : -1;
}

int VQmtGeometry::GetDeformerCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtDeformer::ClassId);
}

int VQmtGeometry::GetDeformerCount(VQmtDeformer::EDeformerType type) const
{
    const int count = GetDeformerCount();
    // eUNIDENTIFIED serves as a wildcard here and in the typed GetDeformer: it stands for
    // deformers of every type.
    if (type == VQmtDeformer::eUNIDENTIFIED) {
        return count;
    }
    int typed = 0;
    for (int i = 0; i < count; ++i) {
        const VQmtDeformer* deformer = GetDeformer(i);
        if (deformer != nullptr && deformer->GetDeformerType() == type) {
            ++typed;
        }
    }
    return typed;
}

VQmtDeformer* VQmtGeometry::GetDeformer(int index) const
{
    if (index < 0 || index >= GetDeformerCount()) {
        return nullptr;
    }
    return static_cast<VQmtDeformer*>(GetRootProperty().GetSrcObject(VQmtDeformer::ClassId, index));
}

VQmtDeformer* VQmtGeometry::GetDeformer(int index, VQmtDeformer::EDeformerType type) const
{
    if (type == VQmtDeformer::eUNIDENTIFIED) {
        return GetDeformer(index);
    }
    const int count = GetDeformerCount();
    int typed = 0;
    // index counts matches, not positions: with a skin, a vertex cache and a skin connected, index
    // 1 for eSKIN gives the deformer at position 2. A negative index skips the loop and ends in
    // the error below.
    for (int i = 0; i < count && index >= 0; ++i) {
        VQmtDeformer* deformer = GetDeformer(i);
        if (deformer != nullptr && deformer->GetDeformerType() == type) {
            if (typed == index) {
                return deformer;
            }
            ++typed;
        }
    }
    mError.SetLastErrorID(eERROR_OUT_OF_RANGE);
    return nullptr;
}

VQmtDeformer* VQmtGeometry::RemoveDeformer(int index)
{
    VQmtDeformer* deformer = GetDeformer(index);
    if (deformer == nullptr) {
        mError.SetLastErrorID(eERROR_OUT_OF_RANGE);
        return nullptr;
    }
    // The deformer is disconnected but not destroyed; the caller gets it back and decides what
    // becomes of it.
    GetRootProperty().DisconnectSrcObject(deformer);
    return deformer;
}

// ---- Weighted maps ---------------------------------------------------------------

VQmtGeometryWeightedMap* VQmtGeometry::GetSourceGeometryWeightedMap()
{
    return static_cast<VQmtGeometryWeightedMap*>(GetRootProperty().GetSrcObject(VQmtGeometryWeightedMap::ClassId, 0));
}

int VQmtGeometry::GetDestinationGeometryWeightedMapCount()
{
    // Destination maps are the outgoing connections of this geometry, whereas the source map above
    // is an incoming one.
    return GetRootProperty().GetDstObjectCount(VQmtGeometryWeightedMap::ClassId);
}

VQmtGeometryWeightedMap* VQmtGeometry::GetDestinationGeometryWeightedMap(int index)
{
    if (index < 0 || index >= GetDestinationGeometryWeightedMapCount()) {
        return nullptr;
    }
    return static_cast<VQmtGeometryWeightedMap*>(
        GetRootProperty().GetDstObject(VQmtGeometryWeightedMap::ClassId, index));
}

// ---- Shapes ----------------------------------------------------------------------

int VQmtGeometry::AddShape(VQmtShape* shape, const char* name)
{
    if (shape == nullptr) {
        mError.SetLastErrorID(eERROR_NULL_PARAMETER);
        return -1;
    }
    if (mShapes.Find(shape) >= 0) {
        mError.SetLastErrorID(eERROR_SHAPE_ALREADY_ADDED);
        return -1;
    }
    // Names are compared and stored without surrounding blanks, so " Smile " clashes with "Smile",
    // and a name of blanks counts as empty.
    VString trimmed = name != nullptr ? VString(name).UnPad(VString::eBoth) : VString("");
    if (trimmed.IsEmpty()) {
        mError.SetLastErrorID(eERROR_SHAPE_INVALID_NAME);
        return -1;
    }
    for (int i = 0; i < mShapeNames.GetCount(); ++i) {
        if (*mShapeNames.GetAt(i) == trimmed) {
            mError.SetLastErrorID(eERROR_SHAPE_NAME_CLASH);
            return -1;
        }
    }
    // From here the two lists must grow together, since a shape and its name are matched by index
    // alone.
    const int index = mShapes.Add(shape);
    if (index < 0) {
        return -1;
    }
    VString* stored = new VString(trimmed);
    if (mShapeNames.Add(stored) < 0) {
        // The name could not be stored, so the shape is taken out again and the lists keep the
        // same length.
        delete stored;
        mShapes.RemoveAt(index);
        return -1;
    }
    // The property has to come first, because AddShapeChannel looks it up by name and gives up
    // without it. With no node yet, SetNode creates the property later.
    if (VQmtNode* node = GetNode()) {
        CreateShapeChannelProperties(trimmed);
        AddShapeChannels(node, index);
    }
    shape->SetDocument(GetDocument());
    return index;
}

void VQmtGeometry::AddShapeChannels(VQmtNode* node, int index)
{
    const int takes = node->GetTakeNodeCount();
    for (int t = 0; t < takes; ++t) {
        VQmtTakeNode* take = node->GetTakeNode(t);
        if (take != nullptr && take->GetName() != nullptr) {
            AddShapeChannel(VString(take->GetName()), index);
        }
    }
}

void VQmtGeometry::ClearShape()
{
    // Forgets the shapes without destroying them and leaves their channel properties in place. A
    // caller that wants the shapes gone destroys them first, as CopyShapes does.
    mShapes.Clear();
    DeleteStrings(mShapeNames);
}

int VQmtGeometry::GetShapeCount() const
{
    return mShapes.GetCount();
}

VQmtShape* VQmtGeometry::GetShape(int index)
{
    if (index < 0 || index >= mShapes.GetCount()) {
        mError.SetLastErrorID(eERROR_OUT_OF_RANGE);
        return nullptr;
    }
    return mShapes.GetAt(index);
}

const VQmtShape* VQmtGeometry::GetShape(int index) const
{
    // The non-const version does the range check and sets the error for both.
    return const_cast<VQmtGeometry*>(this)->GetShape(index);
}

const char* VQmtGeometry::GetShapeName(int index) const
{
    if (index < 0 || index >= mShapeNames.GetCount()) {
        mError.SetLastErrorID(eERROR_OUT_OF_RANGE);
        return nullptr;
    }
    // Points into the stored string, so the result must not be held across a clearing or a name
    // conversion.
    return mShapeNames.GetAt(index)->Buffer();
}

VFCurve* VQmtGeometry::GetShapeChannel(const char* shapeName, bool create, const char* takeName)
{
    // A null name becomes an invalid property, so it shares the error path with an unknown name.
    VQmtProperty property = shapeName != nullptr ? FindProperty(shapeName, true) : VQmtProperty();
    if (!property.IsValid()) {
        mError.SetLastErrorID(eERROR_SHAPE_NO_CURVE_FOUND);
        return nullptr;
    }
    // Called for its effect: with create set, the curve node is made for the take before the curve
    // is fetched from it.
    property.GetVFCurveNode(create, takeName);
    return property.GetVFCurve(nullptr, takeName);
}

VFCurve* VQmtGeometry::GetShapeChannel(int index, bool create, const char* takeName)
{
    const char* name = GetShapeName(index);
    // GetShapeName has already set the out-of-range error, which the name-based overload would
    // replace with the missing-curve one.
    if (name == nullptr) {
        return nullptr;
    }
    return GetShapeChannel(name, create, takeName);
}

void VQmtGeometry::SetDefaultShape(const char* shapeName, double value)
{
    if (shapeName == nullptr) {
        return;
    }
    VQmtProperty property = FindProperty(shapeName, true);
    if (property.IsValid()) {
        property.Set(&value, eQmtDouble, true);
    }
}

void VQmtGeometry::SetDefaultShape(int index, double value)
{
    // A bad index yields a null name, which the overload ignores; the out-of-range error stays
    // set.
    SetDefaultShape(GetShapeName(index), value);
}

double VQmtGeometry::GetDefaultShape(const char* shapeName)
{
    if (shapeName == nullptr) {
        return 0.0;
    }
    VQmtProperty property = FindProperty(shapeName, true);
    double value = 0.0;
    if (!property.IsValid() || !property.Get(&value, eQmtDouble)) {
        return 0.0;
    }
    return value;
}

double VQmtGeometry::GetDefaultShape(int index)
{
    return GetDefaultShape(GetShapeName(index));
}

void VQmtGeometry::CreateShapeChannelProperties(VString& shapeName)
{
    // A property that already exists is left alone with its value, so SetNode can run over the
    // whole name list again.
    if (GetNode() == nullptr || shapeName.IsEmpty() || FindProperty(shapeName, true).IsValid()) {
        return;
    }
    VQmtProperty property = VQmtProperty::Create(this, shapeName, DTDouble, "", true, nullptr);
    if (!property.IsValid()) {
        return;
    }
    property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    // A shape starts with no influence; GetDefaultShape gives this 0 until another value is set.
    const double zero = 0.0;
    property.Set(&zero, eQmtDouble, true);
}

bool VQmtGeometry::AddShapeChannel(VString takeName, int index)
{
    const char* name = GetShapeName(index);
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    VQmtProperty property = FindProperty(name, true);
    if (!property.IsValid()) {
        return false;
    }
    VFCurveNode* node = property.GetVFCurveNode(true, takeName);
    if (node == nullptr) {
        return false;
    }
    // The table holds 20 colours, so the index wraps: shape 23 gets colour 3, yellow.
    if (VFCurve* curve = node->FCurveGet()) {
        curve->SetColor(kShapeChannelColors[index % 20]);
    }
    return true;
}

bool VQmtGeometry::RemoveShapeChannel(VString takeName, int index)
{
    VFCurveNode* node = FindShapeCurveNode(GetShapeName(index), takeName);
    if (node == nullptr) {
        return false;
    }
    // Clears the whole time range, while the curve node and the property stay for later use.
    node->Delete(VTime(VTime::kMinusInfinity), VTime(VTime::kPlusInfinity));
    return true;
}

VString VQmtGeometry::CreateShapeChannelName(int index)
{
    if (index < 0) {
        return VString("");
    }
    // The number in the name starts at 1: index 0 gives "Shape 01 (Shape)" and index 99 gives
    // "Shape 100 (Shape)".
    return FormatIndex("Shape %02d (Shape)", index + 1);
}

VString VQmtGeometry::CreateShapeChannelName(VString shapeName)
{
    VString name = shapeName.UnPad(VString::eRight);
    const size_t suffix = sizeof(kShapeChannelSuffix) - 1;
    // The suffix is added once: "Smile" becomes "Smile (Shape)", and "Smile (Shape)" stays as it
    // is. The length test keeps names shorter than the suffix away from Right.
    if (name.GetLen() < suffix || name.Right(suffix) != kShapeChannelSuffix) {
        name += kShapeChannelSuffix;
    }
    return name;
}

// ---- Version-5 shape names -------------------------------------------------------

VFCurveNode* VQmtGeometry::FindShapeCurveNode(const char* shapeName, const VString& takeName)
{
    if (shapeName == nullptr || takeName.IsEmpty()) {
        return nullptr;
    }
    VQmtProperty property = FindProperty(shapeName, true);
    if (!property.IsValid()) {
        return nullptr;
    }
    // Passing false means a take without a curve node gives null; a lookup must not create one.
    return property.GetVFCurveNode(false, takeName);
}

void VQmtGeometry::RenameChannel(VFCurveNode* node, const char* from, const char* to)
{
    const int child = node->Find(from);
    if (child < 0) {
        return;
    }
    // The replacement is made before anything is removed, so if it cannot be created the old
    // channel stays untouched.
    VFCurveNode* renamed = VFCurveNodeCreate(to, nullptr, 0, 0);
    if (renamed == nullptr) {
        return;
    }
    // The old child has to be copied before it is deleted.
    renamed->CopyFrom(node->Get(child), false);
    node->Delete(child);
    node->Add(renamed);
}

void VQmtGeometry::ConvertShapeNamesToV5Format(VString takeName)
{
    if (GetNode() == nullptr) {
        return;
    }
    for (int i = 0; i < GetShapeCount(); ++i) {
        ConvertShapeNamesToV5Format(takeName, i);
    }
}

void VQmtGeometry::ConvertShapeNamesToV5Format(VString takeName, int index)
{
    if (takeName.IsEmpty()) {
        return;
    }
    const char* current = GetShapeName(index);
    if (current == nullptr) {
        return;
    }
    // A shape converted for an earlier take already bears its version-5
    // name; its channel property still bears the name kept aside then.
    const bool converted = index < mPreConversionNames.GetCount() && mPreConversionNames.GetAt(index) != nullptr;
    // Held as an own copy, because both the kept entry and the shape name are replaced below while
    // name is still needed.
    const VString name = converted ? *mPreConversionNames.GetAt(index) : VString(current);
    VFCurveNode* node = FindShapeCurveNode(name, takeName);
    if (node == nullptr) {
        return;
    }
    VString v5Name;
    VString channelName;
    // A mesh keeps the shape's name; other geometries get a numbered one. For "Smile" at index 1,
    // a mesh stores "Smile" with channel "Smile (Shape)", and others store "Shape 02" with channel
    // "Shape 02 (Shape)".
    if (GetAttributeType() == eMesh) {
        v5Name = name;
        channelName = CreateShapeChannelName(name);
    } else {
        v5Name = FormatIndex("Shape %02d", index + 1);
        channelName = CreateShapeChannelName(index);
    }
    // The names for the way back are stored before anything is renamed, so a failure here leaves
    // the shape name and the channel unchanged.
    if (!StoreString(mPreConversionNames, index, name) || !StoreString(mV5Names, index, v5Name) ||
        !StoreString(mV5ChannelNames, index, channelName)) {
        return;
    }
    *mShapeNames.GetAt(index) = v5Name;
    // Renames the channel below the curve node; the property itself keeps its name, which is how
    // later lookups and the way back find it.
    RenameChannel(node, name, channelName);
}

void VQmtGeometry::RevertShapeNamesToV6Format(VString takeName)
{
    if (GetNode() == nullptr) {
        return;
    }
    for (int i = 0; i < GetShapeCount(); ++i) {
        RevertShapeNamesToV6Format(takeName, i);
    }
}

void VQmtGeometry::RevertShapeNamesToV6Format(VString takeName, int index)
{
    // The side lists can be shorter than the shape list when shapes had no curve node in the
    // converted take.
    if (index < 0 || index >= mShapeNames.GetCount() || index >= mPreConversionNames.GetCount() ||
        index >= mV5Names.GetCount() || index >= mV5ChannelNames.GetCount() || takeName.IsEmpty()) {
        return;
    }
    const VString* original = mPreConversionNames.GetAt(index);
    const VString* channel = mV5ChannelNames.GetAt(index);
    // A null entry is padding from StoreString: this shape was never converted.
    if (original == nullptr || channel == nullptr) {
        return;
    }
    VFCurveNode* node = FindShapeCurveNode(*original, takeName);
    if (node == nullptr) {
        return;
    }
    *mShapeNames.GetAt(index) = *original;
    // The kept names are not dropped here, since other takes may still need to be reverted;
    // ClearTemporaryShapeNames does that.
    RenameChannel(node, *channel, *original);
}

void VQmtGeometry::CleanShapeChannels(VString takeName)
{
    if (GetNode() == nullptr) {
        return;
    }
    for (int i = 0; i < GetShapeCount(); ++i) {
        CleanShapeChannel(takeName, i);
    }
}

void VQmtGeometry::CleanShapeChannel(VString takeName, int index)
{
    const char* name = GetShapeName(index);
    VFCurveNode* node = FindShapeCurveNode(name, takeName);
    // FindShapeCurveNode gives null for a null name, so past this test name can be used freely.
    if (node == nullptr || GetAttributeType() == eMesh) {
        return;
    }
    // Looks for the channel under its named form first and then under the numbered one, for index
    // 1 "Shape 02 (Shape)".
    int old = node->Find(CreateShapeChannelName(VString(name)));
    if (old < 0) {
        old = node->Find(CreateShapeChannelName(index));
    }
    if (old < 0) {
        return;
    }
    const int target = node->Find(name);
    // Without a channel of the plain name nothing changes. A shape itself called "Smile (Shape)"
    // finds the same child twice, and deleting it would lose its curve.
    if (target >= 0 && target != old) {
        node->Get(target)->CopyFrom(node->Get(old), true);
        node->Delete(old);
    }
}

void VQmtGeometry::ClearTemporaryShapeNames()
{
    // These lists also tell the conversion which shapes are already done, so they must stay until
    // the last take has been converted and reverted.
    DeleteStrings(mPreConversionNames);
    DeleteStrings(mV5Names);
    DeleteStrings(mV5ChannelNames);
}

// ---- Node and document -----------------------------------------------------------

void VQmtGeometry::SetNode(VQmtNode& node)
{
    // The base has to record the node first, because CreateShapeChannelProperties does nothing
    // while GetNode is null.
    VQmtGeometryBase::SetNode(node);
    for (int i = 0; i < mShapeNames.GetCount(); ++i) {
        CreateShapeChannelProperties(*mShapeNames.GetAt(i));
    }
}

void VQmtGeometry::UnsetNode()
{
    VQmtGeometryBase::UnsetNode();
}

void VQmtGeometry::SetDocument(VQmtDocument* document)
{
    VQmtDocument* current = GetDocument();
    // A change is accepted just between no document and one: moving to another document takes a
    // call with null first.
    if (document == current || (document != nullptr && current != nullptr)) {
        return;
    }
    // Shapes added before the geometry had a document get it now; AddShape passes it to later
    // ones.
    if (document != nullptr) {
        for (int i = 0; i < mShapes.GetCount(); ++i) {
            if (VQmtShape* shape = mShapes.GetAt(i)) {
                shape->SetDocument(document);
            }
        }
    }
    VQmtGeometryBase::SetDocument(document);
}

// ---- Pivot -----------------------------------------------------------------------

void VQmtGeometry::SetPivot(VQmtXMatrix& pivot)
{
    // The matrix is allocated on first use; a null mPivot stands for the identity, which GetPivot
    // then returns.
    if (mPivot == nullptr) {
        mPivot = new VQmtXMatrix(pivot);
    } else {
        *mPivot = pivot;
    }
}

VQmtXMatrix& VQmtGeometry::GetPivot(VQmtXMatrix& pivot) const
{
    if (mPivot != nullptr) {
        pivot = *mPivot;
    } else {
        pivot.SetIdentity();
    }
    return pivot;
}

void VQmtGeometry::CopyPivot(const VQmtGeometry* source)
{
    if (source == nullptr || source == this) {
        return;
    }
    if (mPivot == nullptr) {
        VQmtXMatrix pivot;
        source->GetPivot(pivot);
        // An identity is not worth an allocation, as null already means the same.
        if (pivot != VQmtXMatrix()) {
            mPivot = new VQmtXMatrix(pivot);
        }
    } else if (source->mPivot == nullptr) {
        mPivot->SetIdentity();
    } else {
        *mPivot = *source->mPivot;
    }
}

void VQmtGeometry::ApplyPivot()
{
    // The pivot is kept after it has been applied, so a second call would move the points again.
    if (mPivot == nullptr) {
        return;
    }
    const VQmtXMatrix& pivot = *mPivot;
    const int count = GetControlPointsCount();
    VQmtVector4* points = GetControlPoints();
    for (int i = 0; i < count; ++i) {
        TransformPoint(points[i], pivot);
    }
    for (int s = 0; s < mShapes.GetCount(); ++s) {
        VQmtShape* shape = mShapes.GetAt(s);
        if (shape == nullptr) {
            continue;
        }
        // A shape may hold fewer points than its geometry: only those it has
        // are moved.
        const int shapeCount = std::min(count, shape->GetControlPointsCount());
        VQmtVector4* shapePoints = shape->GetControlPoints();
        // With 8 points in the geometry and 6 in the shape, 6 are moved; with 10 in the shape, its
        // last 2 stay where they are.
        for (int i = 0; i < shapeCount; ++i) {
            TransformPoint(shapePoints[i], pivot);
        }
    }
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = GetNormals();
    // Points are already moved by now; a geometry without normals simply ends here.
    if (normals == nullptr) {
        return;
    }
    const int normalCount = normals->GetCount();
    VQmtVector4* items = normals->GetLocked(VQmtLayerElementArray::eReadWriteLock);
    if (items == nullptr) {
        return;
    }
    RotateNormals(items, normalCount, pivot);
    // Ends the lock taken above; each path that got a non-null pointer has to reach this call.
    normals->Release(&items);
}

// ---- Copies ----------------------------------------------------------------------

void VQmtGeometry::CopyDeformers(const VQmtGeometry* source)
{
    if (source == nullptr || source == this) {
        return;
    }
    // Disconnecting the first deformer moves the next one to index 0, so the loop ends when none
    // is left. It is disconnected before it is destroyed.
    while (VQmtDeformer* deformer = GetDeformer(0)) {
        GetRootProperty().DisconnectSrcObject(deformer);
        deformer->Destroy();
    }
    const int count = source->GetDeformerCount();
    for (int i = 0; i < count; ++i) {
        const VQmtDeformer* deformer = source->GetDeformer(i);
        // No container is given because the connection is made below. A deformer that gives no
        // clone is skipped.
        VQmtDeformer* clone = deformer != nullptr ? deformer->TypedClone(nullptr, eFullClone) : nullptr;
        if (clone != nullptr) {
            GetRootProperty().ConnectSrcObject(clone);
        }
    }
}

void VQmtGeometry::CopyShapes(const VQmtGeometry* source)
{
    if (source == nullptr || source == this) {
        return;
    }
    // The geometry's own shape lists, whatever a derived class passes its
    // shape operations on to.
    for (int i = 0; i < mShapes.GetCount(); ++i) {
        if (VQmtShape* shape = mShapes.GetAt(i)) {
            shape->Destroy();
        }
    }
    // Drops the pointers to the shapes just destroyed, along with their names, before new ones are
    // added.
    VQmtGeometry::ClearShape();
    const int count = source->mShapes.GetCount();
    for (int i = 0; i < count; ++i) {
        const VQmtShape* original = source->mShapes.GetAt(i);
        VQmtShape* shape = original != nullptr ? VQmtShape::Create(GetQmtSdkManager(), "") : nullptr;
        if (shape == nullptr) {
            continue;
        }
        *shape = *original;
        // A refused shape belongs to no list, so it is destroyed here instead of being left
        // behind.
        if (VQmtGeometry::AddShape(shape, *source->mShapeNames.GetAt(i)) < 0) {
            shape->Destroy();
        }
    }
}

VQmtGeometry& VQmtGeometry::operator=(const VQmtGeometry& source)
{
    if (&source == this) {
        return *this;
    }
    VQmtGeometryBase::operator=(source);
    CopyDeformers(&source);
    CopyShapes(&source);
    CopyPivot(&source);
    // Comes after CopyShapes, which may have created channel properties with the value 0.
    CopyPropertiesFrom(source);
    return *this;
}

VQmtObject* VQmtGeometry::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr || (type != eReferenceClone && type != eFullClone)) {
        return nullptr;
    }
    // Creation goes by the class id of this object, so a derived geometry is cloned as its own
    // class.
    VQmtPlug* plug = type == eReferenceClone ? manager->CreateClassFrom(GetClassId(), GetName(), this)
                                             : manager->CreateClass(GetClassId(), GetName());
    VQmtGeometry* clone = dynamic_cast<VQmtGeometry*>(plug);
    if (clone == nullptr) {
        // An object was created but is no geometry; it is destroyed so that the failed clone
        // leaves nothing behind.
        if (VQmtObject* object = dynamic_cast<VQmtObject*>(plug)) {
            object->Destroy();
        }
        return nullptr;
    }
    *clone = *this;
    if (type == eFullClone) {
        clone->CopyPropertiesFrom(*this);
    }
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
