#include "object/VQmtCollection.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCollection)

VQmtCollection::VQmtCollection(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtCollection::~VQmtCollection()
{
}
