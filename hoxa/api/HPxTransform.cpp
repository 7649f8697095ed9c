#include "api/HPxTransform.h"

#include "host/HostAttribute.h"
#include "host/HostNodeType.h"
#include "host/HostTypeRegistry.h"

HPxStaticAttribute::operator const HObject&() const
{
    if (mObject.isNull()) {
        hoxa::HostNodeType* type = hoxa::HostTypeRegistry::instance().findType("transform");
        auto attribute = type ? type->findAttribute(mName) : nullptr;
        if (attribute) {
            mObject = HObject(attribute);
        }
    }
    return mObject;
}

const HPxStaticAttribute HPxTransform::worldMatrix("worldMatrix");
const HPxStaticAttribute HPxTransform::worldInverseMatrix("worldInverseMatrix");
const HPxStaticAttribute HPxTransform::parentMatrix("parentMatrix");
const HPxStaticAttribute HPxTransform::matrix("matrix");
const HPxStaticAttribute HPxTransform::translate("translate");
const HPxStaticAttribute HPxTransform::rotate("rotate");
const HPxStaticAttribute HPxTransform::scale("scale");
const HPxStaticAttribute HPxTransform::visibility("visibility");
