#include "scene/geometry/VQmtShape.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtShape)

VQmtShape::VQmtShape(VQmtSdkManager& manager, const char* name)
    : VQmtGeometryBase(manager, name)
{
}

VQmtShape::~VQmtShape()
{
}

VQmtNodeAttribute::EAttributeType VQmtShape::GetAttributeType() const
{
    return eShape;
}

VString VQmtShape::GetTypeName() const
{
    return VString("NodeAttribute");
}

VQmtShape& VQmtShape::operator=(const VQmtShape& source)
{
    VQmtGeometryBase::operator=(source);
    return *this;
}
