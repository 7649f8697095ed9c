/*
 * Supplies the defaults that a concrete sub-deformer overrides: an unidentified type, an empty
 * type name and no type flags.
 */
#include "scene/geometry/VQmtSubDeformer.h"

#include "object/VQmtSdkManager.h"

namespace {

// The constructor passes this table with a count of 1, so adding a message means raising that
// count too.
const char* const kSubDeformerErrors[] = {
    "Error",
};

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtSubDeformer)

VQmtSubDeformer::VQmtSubDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name, &mError), mError(kSubDeformerErrors, 1), mMultiLayer(false)
{
}

VQmtSubDeformer::~VQmtSubDeformer() {}

VQmtSubDeformer::ESubDeformerType VQmtSubDeformer::GetSubDeformerType() const
{
    return eUNIDENTIFIED;
}

VString VQmtSubDeformer::GetTypeName() const
{
    return VString("");
}

VStringList VQmtSubDeformer::GetTypeFlags() const
{
    return VStringList();
}

int VQmtSubDeformer::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}
