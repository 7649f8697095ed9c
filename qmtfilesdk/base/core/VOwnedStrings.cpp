#include "base/core/VOwnedStrings.h"

#include <new>

VOwnedStrings::~VOwnedStrings() noexcept
{
    for (int i = 0; i < mStrings.GetCount(); ++i) {
        delete mStrings[i];
    }
}

void VOwnedStrings::Add(std::unique_ptr<VString> string)
{
    if (mStrings.Add(string.get()) < 0) {
        throw std::bad_alloc();
    }
    string.release();
}
