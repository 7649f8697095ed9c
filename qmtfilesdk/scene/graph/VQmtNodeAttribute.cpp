/*
 * Follows, through connection notices, which node carries the attribute, and holds its colour as a
 * property with a grey default. ConnecNotify turns a finished connect or disconnect between two
 * root properties into SetNode or UnsetNode, which change the plain pointer GetNode returns.
 * Assignment copies the colour but not that pointer, so a clone gets its node through its own
 * connections.
 */
#include "scene/graph/VQmtNodeAttribute.h"

#include "object/VQmtConnectEvent.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtNodeAttribute)

const qmtVectorTemplate3<double> VQmtNodeAttribute::sDefaultColor(0.8, 0.8, 0.8);

VQmtNodeAttribute::VQmtNodeAttribute(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name), mNode(nullptr)
{
}

VQmtNodeAttribute::~VQmtNodeAttribute() {}

int VQmtNodeAttribute::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtTakeNodeContainer::Compare(other, mode);
    return 0;
}

bool VQmtNodeAttribute::ConstructProperties(bool forceSet)
{
    VQmtTakeNodeContainer::ConstructProperties(forceSet);
    Color.StaticInit(this, "Color", DTColor3, sDefaultColor, forceSet, QmtPropertyFlags::eNone);
    return true;
}

bool VQmtNodeAttribute::ConnecNotify(const VQmtConnectEvent& event)
{
    const VQmtProperty* source = event.GetSrc();
    const VQmtProperty* destination = event.GetDst();
    // Only a connection made or undone moves the attribute to a node: the
    // requests and the notices before them need no look-up of the other end.
    const bool done =
        event.GetType() == VQmtConnectEvent::eConnected || event.GetType() == VQmtConnectEvent::eDisconnected;
    if (done && source != nullptr && destination != nullptr && *source == mRootProperty && destination->IsRoot()) {
        VQmtObject* other = destination->GetQmtObject();
        // The class id is tested before the cast. Any other kind of object at the far end leaves
        // mNode as it was.
        VQmtNode* node = other != nullptr && other->Is(VQmtNode::ClassId) ? dynamic_cast<VQmtNode*>(other) : nullptr;
        if (node != nullptr) {
            if (event.GetType() == VQmtConnectEvent::eConnected) {
                SetNode(*node);
            } else if (event.GetType() == VQmtConnectEvent::eDisconnected) {
                // After a disconnect, the destinations that remain decide. With nodes A and B
                // attached and B taken away, the count by class is 1 and index 0 gives A.
                if (mRootProperty.GetDstObjectCount() == 0) {
                    UnsetNode();
                } else {
                    // Destinations need not be nodes, so the count and the index both go by the
                    // node class; count - 1 is the node connected last in that list.
                    const int count = mRootProperty.GetDstObjectCount(VQmtNode::ClassId);
                    VQmtNode* last =
                        count > 0 ? dynamic_cast<VQmtNode*>(mRootProperty.GetDstObject(VQmtNode::ClassId, count - 1))
                                  : nullptr;
                    if (last != nullptr) {
                        SetNode(*last);
                    } else {
                        UnsetNode();
                    }
                }
            }
        }
    }
    // The base class gets every event, handled above or not, and its answer is the one returned.
    return VQmtTakeNodeContainer::ConnecNotify(event);
}

VString VQmtNodeAttribute::GetTypeName() const
{
    return VString("NodeAttribute");
}

VStringList VQmtNodeAttribute::GetTypeFlags() const
{
    return VStringList();
}

VQmtNodeAttribute::EAttributeType VQmtNodeAttribute::GetAttributeType() const
{
    return eUnidentified;
}

void VQmtNodeAttribute::SetNode(VQmtNode& node)
{
    mNode = &node;
}

void VQmtNodeAttribute::UnsetNode()
{
    mNode = nullptr;
}

VQmtNode* VQmtNodeAttribute::GetNode() const
{
    return mNode;
}

VQmtColor VQmtNodeAttribute::GetColor() const
{
    const qmtVectorTemplate3<double> value = Color.Get();
    return VQmtColor(value[0], value[1], value[2], 1.0);
}

// Alpha is dropped: a colour set with alpha 0.5 is read back with alpha 1.
void VQmtNodeAttribute::SetColor(const VQmtColor& color)
{
    Color.Set(qmtVectorTemplate3<double>(color.mRed, color.mGreen, color.mBlue));
}

VQmtNodeAttribute& VQmtNodeAttribute::operator=(const VQmtNodeAttribute& other)
{
    if (&other != this) {
        VQmtTakeNodeContainer::operator=(other);
        if (Color.IsValid() && other.Color.IsValid()) {
            Color.CopyValue(other.Color);
        }
    }
    return *this;
}

// Creates by runtime class id, so a derived attribute yields its own kind. A reference clone is
// created from this object, a full clone is created afresh and has the properties copied in. Other
// clone types give null.
VQmtObject* VQmtNodeAttribute::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtNodeAttribute* clone = nullptr;
    if (type == eReferenceClone) {
        clone = dynamic_cast<VQmtNodeAttribute*>(manager->CreateClassFrom(GetRuntimeClassId(), GetName(), this));
        if (clone != nullptr) {
            *clone = *this;
        }
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtNodeAttribute*>(manager->CreateClass(GetRuntimeClassId(), GetName()));
        if (clone != nullptr) {
            *clone = *this;
            clone->CopyPropertiesFrom(*this);
        }
    } else {
        return nullptr;
    }
    // The clone becomes a source of the container's root, the same direction of link that
    // ConnecNotify looks for.
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
