/*
 * Finds the node that a binding entry leads to and reads its position or axis direction from the
 * global matrix. Both public functions go through ConnectedNode first and return false, with the
 * output vector untouched, when it gives null. They then evaluate the matrix with the same
 * arguments, so position and direction belong to the same pose.
 */
#include "scene/shading/VQmtNodeTransformInput.h"

#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtBindingOperator.h"
#include "scene/shading/VQmtPropertyEntryView.h"

#include <cmath>

namespace qmtbof {

namespace {

VQmtNode* ConnectedNode(const VQmtBindingOperator& op, const VQmtObject& target, const char* entryName)
{
    const VQmtBindingTableEntry* entry = op.GetEntryForDestination(entryName);
    // The view takes a non-const entry, hence the cast; create is false, so the constructor only
    // checks the side and does not call Create on it.
    if (entry == nullptr || !VQmtPropertyEntryView(const_cast<VQmtBindingTableEntry*>(entry), true, false).IsValid()) {
        return nullptr;
    }
    const VQmtProperty property(
        target.GetRootProperty().GetPropertyHandle().Find(entry->GetSource(), VQmtProperty::sHierarchicalSeparator));
    // A name that finds no property ends here, and so does a property whose own data type is a
    // reference.
    if (!property.IsValid() || property.GetPropertyDataType().GetType() == eQmtReference) {
        return nullptr;
    }
    return dynamic_cast<VQmtNode*>(property.GetSrcObject(VQmtNode::ClassId, 0));
}

} // namespace

bool NodeGlobalPosition(const VQmtBindingOperator& op, const VQmtObject& target, const char* entryName,
                        qmtVectorTemplate4<double>& position)
{
    VQmtNode* node = ConnectedNode(op, target, entryName);
    if (node == nullptr) {
        return false;
    }
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(VTime(), VQmtNode::eSourcePivotSet, true);
    // Row 3 holds the translation, since points are rows; the fourth component is set to 0, not 1.
    position = qmtVectorTemplate4<double>(global.Get(3, 0), global.Get(3, 1), global.Get(3, 2), 0.0);
    return true;
}

bool NodeGlobalDirection(const VQmtBindingOperator& op, const VQmtObject& target, const char* entryName,
                         qmtVectorTemplate4<double>& direction)
{
    VQmtNode* node = ConnectedNode(op, target, entryName);
    if (node == nullptr) {
        return false;
    }
    const VQmtXMatrix global = node->GetGlobalFromCurrentTake(VTime(), VQmtNode::eSourcePivotSet, true);
    // Points are rows: the image of the X axis is the first row.
    const double x = global.Get(0, 0);
    const double y = global.Get(0, 1);
    const double z = global.Get(0, 2);
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length is refused along with 0, before the
    // divisions below. A first row of (0, 0, 2) has length 2 and gives (0, 0, 1).
    if (!(length > 0.0)) {
        return false;
    }
    direction = qmtVectorTemplate4<double>(x / length, y / length, z / length, 0.0);
    return true;
}

} // namespace qmtbof
