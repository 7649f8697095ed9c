#pragma once

#include "object/VQmtCollection.h"

// The container of the objects read from or written to one file; its
// members are the objects connected as sources to its root property.
class VQmtDocument : public VQmtCollection
{
    QMT_OBJECT_DECLARE(VQmtDocument, VQmtCollection)

public:
    // The peripheral that holds the unloaded content of the members; not owned.
    void SetPeripheral(VQmtPeripheral* peripheral);
    VQmtPeripheral* GetPeripheral() override;
    // The name of the document's current take ("" until one is chosen).
    const char* GetCurrentTakeName() const;

protected:
    VQmtDocument(VQmtSdkManager& manager, const char* name);
    ~VQmtDocument() override;

private:
    VQmtPeripheral* mPeripheral;
    VString mCurrentTakeName;
};
