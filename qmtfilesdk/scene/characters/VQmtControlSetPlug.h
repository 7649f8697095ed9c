#pragma once

#include "base/core/VError.h"
#include <vector>
#include "object/properties/VQmtTypedProperty.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// The object form of a character's control set, which scenes hold, files
// store and characters take as input: "ControlSetType" and "UseAxis", and
// one reference property per named body-node id and per effector (user tag
// 1000 + id) whose sources are the rig's nodes. The sources of an effector
// property are the effector's node, then its auxiliary nodes.
//
// What the properties cannot express (template names, lock flags, effector
// flags and the set of each auxiliary node) is kept beside them by
// VQmtControlSet::ToPlug, so that a control set taken to a plug and back is
// equal to the original. It applies only while the plug's connections are
// still those that ToPlug made; a plug filled otherwise reads as its
// properties say.
class VQmtControlSetPlug : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtControlSetPlug, VQmtTakeNodeContainer)

public:
    using VQmtTakeNodeContainer::Construct;
    void Construct(const VQmtObject* from) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // A copy with its own properties holding the same values and sources.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    VError& GetError() { return mError; }
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;

    VQmtProperty ControlSetType;
    VQmtTypedProperty<bool> UseAxis;
    VQmtProperty Character;
    std::vector<VQmtProperty> mControlSetLinkProperties;
    std::vector<VQmtProperty> mEffectorProperties;

    // Beside the properties: what ToPlug wrote that they cannot hold.
    struct Extras
    {
        struct EffectorRecord
        {
            VQmtEffector mFlags;                                // the node is not kept
            int mNodeId;                                        // unique id of the effector's node, -1 when none
            int mAuxSets[VQmtControlSet::eEffectorAuxSetCount]; // per auxiliary source, its set
            int mAuxNodeIds[VQmtControlSet::eEffectorAuxSetCount];
            int mAuxCount;
        };

        bool mValid = false;
        bool mLockTransform = false;
        bool mLock3DPick = false;
        VString mTemplateNames[VQmtControlSet::eCharacterNodeCount];
        EffectorRecord mEffectors[VQmtControlSet::eEffectorCount];
    };
    Extras mExtras;

protected:
    VQmtControlSetPlug(VQmtSdkManager& manager, const char* name);
    ~VQmtControlSetPlug() override;

private:
    VError mError;
};
