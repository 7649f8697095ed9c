/*
 * Supplies the neutral answers of a bare deformer, an unidentified type and empty type texts, for
 * deformer classes to override.
 */
#include "scene/geometry/VQmtDeformer.h"

#include "object/VQmtSdkManager.h"

namespace {

// The constructor passes this table to mError with the literal count 1, so both change together.
const char* const kDeformerErrors[] = {
    "Error",
};

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtDeformer)

VQmtDeformer::VQmtDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name, &mError), mError(kDeformerErrors, 1), mMultiLayer(false)
{
}

VQmtDeformer::~VQmtDeformer() {}

VQmtDeformer::EDeformerType VQmtDeformer::GetDeformerType() const
{
    return eUNIDENTIFIED;
}

VString VQmtDeformer::GetTypeName() const
{
    return VString("");
}

VStringList VQmtDeformer::GetTypeFlags() const
{
    return VStringList();
}

int VQmtDeformer::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}
