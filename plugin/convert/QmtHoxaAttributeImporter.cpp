/*
 * Writes one property's value to an existing host plug, the counterpart of the attribute exporter.
 * PropertyToAttribute checks both ends, then switches on the type of the property, not that of the
 * attribute, and reads the value into a matching local before writing it. Vectors go child by
 * child through SetChildren, and matrices are wrapped in a data object.
 */
#include "convert/QmtHoxaAttributeImporter.h"

#include "api/HFnAttribute.h"
#include "api/HFnMatrixData.h"
#include "api/HMatrix.h"
#include "base/core/VString.h"
#include "object/datatypes/QmtDataTypes.h"
#include "base/math/qmtVectorTemplate.h"

namespace QmtHoxaAttribute {

namespace {

// Sets the children of the plug from the first count values.
void SetChildren(const HPlug& plug, const double* values, unsigned int count)
{
    // A plug whose number of children differs from count is left untouched, so a three-component
    // value never lands partly on a two-component plug.
    HStatus status;
    if (plug.numChildren(&status) != count || !status)
        return;
    for (unsigned int i = 0; i < count; ++i) {
        HPlug child = plug.child(i, &status);
        if (status)
            child.setValue(values[i]);
    }
}

// Must include DTTransformMatrix, the type the exporter gives to the matrices it transposes. A
// plain DTDouble44 is not in the set and is written as read.
bool IsTransformationType(const VQmtDataType& type)
{
    return type == DTTransformMatrix || type == DTTranslationMatrix || type == DTRotationMatrix ||
           type == DTScalingMatrix;
}

} // namespace

bool AttributeImporter::PropertyToAttribute(const VQmtProperty& property, const HPlug& plug)
{
    if (!property.IsValid() || plug.isNull())
        return false;
    HStatus status;
    HFnAttribute attribute(plug.attribute(&status), &status);
    if (!status)
        return false;
    attribute.name(&status);
    if (!status)
        return false;

    HPlug target = plug;
    // This type also separates transformations from plain matrices further down, where both arrive
    // as eQmtDouble44.
    const VQmtDataType type = property.GetPropertyDataType();
    switch (type.GetType()) {
    case eQmtBool:
    {
        bool value = false;
        // The write happens only if Get succeeded, so the initial value above never reaches the
        // host. The other scalar cases work the same way.
        return property.Get(&value, eQmtBool) && target.setValue(value);
    }
    case eQmtInteger:
    {
        int value = 0;
        return property.Get(&value, eQmtInteger) && target.setValue(value);
    }
    case eQmtFloat:
    {
        float value = 0.0f;
        return property.Get(&value, eQmtFloat) && target.setValue(value);
    }
    case eQmtDouble:
    {
        double value = 0.0;
        return property.Get(&value, eQmtDouble) && target.setValue(value);
    }
    case eQmtString:
    {
        VString value;
        return property.Get(&value, eQmtString) && target.setValue(HString(value.Buffer()));
    }
    case eQmtDouble2:
    {
        qmtVectorTemplate2<double> value;
        if (property.Get(&value, eQmtDouble2))
            SetChildren(plug, value.mData, 2);
        return true;
    }
    case eQmtDouble3:
    {
        qmtVectorTemplate3<double> value;
        if (property.Get(&value, eQmtDouble3))
            SetChildren(plug, value.mData, 3);
        return true;
    }
    case eQmtDouble4:
    {
        qmtVectorTemplate4<double> value;
        if (property.Get(&value, eQmtDouble4))
            SetChildren(plug, value.mData, 4);
        return true;
    }
    case eQmtDouble44:
    {
        qmtMatrix4x4Storage rows;
        if (!property.Get(&rows, eQmtDouble44))
            return false;
        double values[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                values[r][c] = rows[r][c];
        // Element (0,3) of a stored transformation returns to (3,0) of the host matrix; the
        // exporter moved it the other way.
        HMatrix matrix(values);
        // Transformation types were stored transposed.
        if (IsTransformationType(type))
            matrix = matrix.transpose();
        // The plug takes a matrix as a data object, so one has to be created around it first.
        HFnMatrixData data;
        HObject object = data.create(matrix, &status);
        if (!status)
            return false;
        return static_cast<bool>(target.setValue(object));
    }
    default:
        return true;
    }
}

} // namespace QmtHoxaAttribute
