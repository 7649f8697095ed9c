#include "object/VQmtDocument.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtDocument)

VQmtDocument::VQmtDocument(VQmtSdkManager& manager, const char* name)
    : VQmtCollection(manager, name)
    , mPeripheral(nullptr)
    , mCurrentTakeName("")
{
}

VQmtDocument::~VQmtDocument()
{
}

void VQmtDocument::SetPeripheral(VQmtPeripheral* peripheral)
{
    mPeripheral = peripheral;
}

VQmtPeripheral* VQmtDocument::GetPeripheral()
{
    return mPeripheral;
}

const char* VQmtDocument::GetCurrentTakeName() const
{
    return mCurrentTakeName;
}
