#include "scene/characters/VQmtCharacterLink.h"

VQmtCharacterLink::VQmtCharacterLink()
    : mNode(nullptr)
    , mTemplateName("")
{
}

bool VQmtCharacterLink::IsSet() const
{
    return mNode != nullptr || mTemplateName.GetLen() > 0;
}

void VQmtCharacterLink::Reset()
{
    mNode = nullptr;
    mTemplateName = VString("");
}
