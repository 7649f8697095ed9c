#pragma once

class VQmtSdkManager;

// The previews of a manager's objects; the manager embeds one.
class VQmtPreviewManager
{
public:
    explicit VQmtPreviewManager(VQmtSdkManager& manager) : mManager(&manager) {}
    ~VQmtPreviewManager() = default;

    VQmtPreviewManager(const VQmtPreviewManager&) = delete;
    VQmtPreviewManager& operator=(const VQmtPreviewManager&) = delete;

    VQmtSdkManager* GetSdkManager() const { return mManager; }

private:
    VQmtSdkManager* mManager;
};
