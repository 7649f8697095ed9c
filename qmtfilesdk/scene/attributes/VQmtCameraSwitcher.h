#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of the camera switcher node: which of the scene's cameras is
// active, as the animatable "Camera Index", and the camera names that the
// indices refer to. The names are plain texts: renaming or destroying a
// camera leaves them as they are.
class VQmtCameraSwitcher : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtCameraSwitcher, VQmtNodeAttribute)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this switcher, kind 2 is a copy; both get this
    // switcher's names and index. The clone is not connected to the
    // container.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    void SetDefaultCameraIndex(int index);
    int GetDefaultCameraIndex() const;

    // Appends a copy of the name; a null name is not added.
    void AddCameraName(const char* name);
    void ClearCameraNames();
    unsigned int GetCameraNameCount() const;
    // The name at the index; null at or beyond the count.
    const char* GetCameraName(unsigned int index) const;

    // Appends copies of the other switcher's names to this one's and takes
    // its property values ("Camera Index" included).
    VQmtCameraSwitcher& operator=(const VQmtCameraSwitcher& other);

    VQmtTypedProperty<int> CameraIndex;

protected:
    VQmtCameraSwitcher(VQmtSdkManager& manager, const char* name);
    ~VQmtCameraSwitcher() override;

private:
    VArrayTemplate<VString*> mCameraNames;
};
