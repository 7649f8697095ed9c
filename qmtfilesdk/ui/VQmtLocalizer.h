#pragma once

#include "base/core/VString.h"

class VQmtSdkManager;

// Translates texts through an SDK manager's localizations.
class VQmtLocalizer
{
public:
    explicit VQmtLocalizer(VQmtSdkManager& manager);

    // The translation of the text, or the text itself when there is none.
    VString Translate(const VString& text) const;

private:
    VQmtSdkManager& mManager;
};
