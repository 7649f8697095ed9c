#pragma once

// The external references of a manager's documents: project folders and
// the files they hold. The manager embeds one.
class VQmtXRefManager
{
public:
    VQmtXRefManager() = default;
    ~VQmtXRefManager() = default;

    VQmtXRefManager(const VQmtXRefManager&) = delete;
    VQmtXRefManager& operator=(const VQmtXRefManager&) = delete;
};
