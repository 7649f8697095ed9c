/*
 * Looks a text up through the manager and falls back to the text itself on null.
 */
#include "ui/VQmtLocalizer.h"

#include "object/VQmtSdkManager.h"

VQmtLocalizer::VQmtLocalizer(VQmtSdkManager& manager) : mManager(manager) {}

VString VQmtLocalizer::Translate(const VString& text) const
{
    const char* translated = mManager.Localize(text, nullptr);
    return VString(translated != nullptr ? translated : text.Buffer());
}
