#pragma once

#include "base/core/VError.h"
#include "base/core/VString.h"

class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtScene;
class VQmtSdkManager;

// The scene's camera setup: seven producer cameras (perspective and six
// orthographic views), each the attribute of its own hidden node outside the
// scene, the camera switcher, the default camera name and viewing mode.
class VQmtGlobalCameraSettings
{
public:
    enum EViewingMode : int
    {
        eStandard = 0,
        eXRay = 1,
        eModelsOnly = 2,
    };

    enum EError : int
    {
        eNullParameter = 0,
        eUnknownCameraName = 1,
        eErrorCount = 2,
    };

    // Creates no camera and applies no default.
    VQmtGlobalCameraSettings(VQmtSdkManager* manager, VQmtScene* scene);
    ~VQmtGlobalCameraSettings();

    VQmtGlobalCameraSettings(const VQmtGlobalCameraSettings&) = delete;

    // Creates the seven producer cameras and the switcher, then applies the
    // defaults. Cameras already there are destroyed first.
    void CreateProducerCameras();
    // Destroys the nodes that carry the producer cameras and the switcher.
    void DestroyProducerCameras();
    // The default camera name and mode; each existing producer camera back
    // to its default view. The switcher is left alone.
    void RestoreDefaultSettings();

    VQmtCamera* GetCameraProducerPerspective() const;
    VQmtCamera* GetCameraProducerTop() const;
    VQmtCamera* GetCameraProducerBottom() const;
    VQmtCamera* GetCameraProducerFront() const;
    VQmtCamera* GetCameraProducerBack() const;
    VQmtCamera* GetCameraProducerRight() const;
    VQmtCamera* GetCameraProducerLeft() const;
    VQmtCameraSwitcher* GetCameraSwitcher() const;
    // Destroys the node of the current switcher, then keeps the given one.
    void SetCameraSwitcher(VQmtCameraSwitcher* switcher);
    // A new switcher of the scene on camera 0, on a hidden wire-frame node
    // named "Camera Switcher" that is in no hierarchy; settings do not hold it.
    static VQmtCameraSwitcher* CreateCameraSwitcher(VQmtScene* scene);

    // Accepts a producer name, "Camera Switcher" or the name of a node of
    // the scene; the stored name is unchanged on failure.
    bool SetDefaultCamera(const char* name);
    const char* GetDefaultCamera() const;
    void SetDefaultViewingMode(EViewingMode mode);
    EViewingMode GetDefaultViewingMode() const;

    // Copies the camera into the producer camera of that name, when it exists.
    bool CopyProducerCamera(const VString& name, const VQmtCamera* camera);
    bool IsProducerCamera(const VQmtCamera* camera) const;

    // Copies the name, the mode and the contents of the producer cameras
    // that both sides have.
    VQmtGlobalCameraSettings& operator=(const VQmtGlobalCameraSettings& other);

    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    static const int sProducerCount = 7;

private:
    VQmtSdkManager* mManager;
    VQmtScene* mScene;
    VString mDefaultCamera;
    EViewingMode mDefaultViewingMode;
    VQmtCamera* mProducers[sProducerCount];
    VQmtCameraSwitcher* mCameraSwitcher;
    VError mError;
};
