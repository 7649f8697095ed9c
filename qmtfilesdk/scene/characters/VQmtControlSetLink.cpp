/*
 * Holds the empty state of a control link: no node and no template name, both needed.
 */
#include "scene/characters/VQmtControlSetLink.h"

VQmtControlSetLink::VQmtControlSetLink() : mNode(nullptr), mTemplateName("") {}

bool VQmtControlSetLink::IsEmpty() const
{
    return mNode == nullptr && mTemplateName.GetLen() == 0;
}

void VQmtControlSetLink::Reset()
{
    mNode = nullptr;
    mTemplateName = VString("");
}
