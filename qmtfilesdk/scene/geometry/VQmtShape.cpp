/*
 * Gives a geometry base the identity of a shape attribute. The class has no data members, so
 * assignment is left wholly to the base, and cloning goes through the CloneGeometry helper that
 * curves, surfaces and patches use as well.
 */
#include "scene/geometry/VQmtShape.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"

QMT_OBJECT_IMPLEMENT(VQmtShape)

VQmtShape::VQmtShape(VQmtSdkManager& manager, const char* name) : VQmtGeometryBase(manager, name) {}

VQmtShape::~VQmtShape() {}

VQmtNodeAttribute::EAttributeType VQmtShape::GetAttributeType() const
{
    return eShape;
}

VString VQmtShape::GetTypeName() const
{
    return VString("NodeAttribute");
}

int VQmtShape::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtShape& VQmtShape::operator=(const VQmtShape& source)
{
    VQmtGeometryBase::operator=(source);
    return *this;
}

VQmtObject* VQmtShape::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
