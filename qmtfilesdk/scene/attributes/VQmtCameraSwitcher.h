#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of the camera switcher node: which camera is active.
class VQmtCameraSwitcher : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtCameraSwitcher, VQmtNodeAttribute)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;

    void SetDefaultCameraIndex(int index);
    int GetDefaultCameraIndex() const;

    VQmtTypedProperty<int> CameraIndex;

protected:
    VQmtCameraSwitcher(VQmtSdkManager& manager, const char* name);
    ~VQmtCameraSwitcher() override;
};
