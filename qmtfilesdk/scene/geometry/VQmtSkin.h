#pragma once

#include "scene/geometry/VQmtDeformer.h"

class VQmtCluster;
class VQmtGeometry;
class VQmtNode;

// A skin deformer: its clusters (the cluster sources of the skin, in
// connection order) bind the control points of its geometry (its first
// geometry destination) to link nodes.
class VQmtSkin : public VQmtDeformer
{
    QMT_OBJECT_DECLARE(VQmtSkin, VQmtDeformer)

public:
    EDeformerType GetDeformerType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // Stored for the scene files; nothing is computed from it.
    void SetDeformAccuracy(double accuracy) { mDeformAccuracy = accuracy; }
    double GetDeformAccuracy() const { return mDeformAccuracy; }

    // Connects the cluster as a source; the connection's result.
    bool AddCluster(VQmtCluster* cluster);
    // Disconnects the cluster; it, or null when it was not connected.
    VQmtCluster* RemoveCluster(VQmtCluster* cluster);

    // The clusters connected to the skin, in connection order; null for an
    // index outside them.
    int GetClusterCount() const;
    VQmtCluster* GetCluster(int index);
    const VQmtCluster* GetCluster(int index) const;

    // The first geometry (node) the skin is a source of; null for none.
    VQmtGeometry* GetGeometry() const;
    VQmtNode* GetNode() const;
    // Replaces the skin's geometry (node) connection; true when it was
    // already that one or null, else the connection's result.
    bool SetGeometry(VQmtGeometry* geometry);
    bool SetNode(VQmtNode* node);

    // Takes the other skin's accuracy and connects a copy (empty name) of
    // each of its clusters, in order; clusters this skin has stay.
    VQmtSkin& operator=(const VQmtSkin& source);
    // Kind 0: a skin of the same name and accuracy without clusters; kind 1:
    // derived from this skin, with its accuracy; kind 2: a skin of the same
    // name assigned from this one, copies of the clusters included. Null for
    // any other kind. The copy becomes a source of the container when one is
    // given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtSkin(VQmtSdkManager& manager, const char* name);
    ~VQmtSkin() override;

private:
    // Makes target the first destination of the class, replacing the one
    // there.
    bool SetDestination(const kQmtClassId& classId, VQmtObject* target);

    double mDeformAccuracy;
};
