#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VCharPtrSet.h"
#include "base/containers/VSet.h"
#include "base/core/VString.h"
#include "object/VQmtDocument.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/graph/VQmtNodeAttribute.h"

class VQmtCharacter;
class VQmtCharacterPose;
class VQmtControlSetPlug;
class VQmtGenericNode;
class VQmtGeometry;
class VQmtGlobalCameraSettings;
class VQmtGlobalLightSettings;
class VQmtGlobalSettings;
class VQmtGlobalTimeSettings;
class VQmtLayerContainer;
class VQmtNode;
class VQmtPose;
class VQmtSurfaceMaterial;
class VQmtTakeNodeContainer;
class VQmtTexture;
class VQmtVideo;

// A scene: the document that an import fills and an export writes. It owns
// a root node, a global settings object, the time, light and camera
// settings and the per-take time-warp sets. Everything else it contains is
// found through typed lists, which are the scene's source connections
// filtered by class, in connection order.
class VQmtScene : public VQmtDocument
{
    QMT_OBJECT_DECLARE(VQmtScene, VQmtDocument)

public:
    // ---- Object virtuals ------------------------------------------------------
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    // Empties the scene for reuse: the same root node (with its "Default"
    // take only), fresh settings and a new global settings object.
    void Clear() override;
    using VQmtDocument::Construct;
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtScene* from);

    // Copies the settings and shares the other scene's time-warp sets.
    // Contents are not copied.
    VQmtScene& operator=(const VQmtScene& other);

    // ---- Settings --------------------------------------------------------------
    VQmtNode* GetRootNode() const;
    VQmtGlobalLightSettings* GetGlobalLightSettings() const;
    VQmtGlobalCameraSettings* GetGlobalCameraSettings() const;
    VQmtGlobalTimeSettings* GetGlobalTimeSettings() const;
    // The first global settings source of the scene, or null.
    VQmtGlobalSettings* GetGlobalSettings();
    const VQmtGlobalSettings* GetGlobalSettings() const;

    // ---- Materials ---------------------------------------------------------------
    bool AddMaterial(VQmtSurfaceMaterial* material);
    bool RemoveMaterial(VQmtSurfaceMaterial* material);
    int GetMaterialCount() const;
    VQmtSurfaceMaterial* GetMaterial(int index) const;
    VQmtSurfaceMaterial* GetMaterial(const char* name) const;
    void FillMaterialArray(VArrayTemplate<VQmtSurfaceMaterial*>& materials) const;

    // ---- Textures ------------------------------------------------------------------
    bool AddTexture(VQmtTexture* texture);
    bool RemoveTexture(VQmtTexture* texture);
    int GetTextureCount() const;
    VQmtTexture* GetTexture(int index) const;
    VQmtTexture* GetTexture(const char* name) const;
    void FillTextureArray(VArrayTemplate<VQmtTexture*>& textures) const;

    // ---- Nodes ---------------------------------------------------------------------
    bool AddNode(VQmtNode* node);
    bool RemoveNode(VQmtNode* node);
    int GetNodeCount() const;
    VQmtNode* GetNode(int index) const;
    VQmtNode* FindNodeByName(const VString& name) const;
    void FillNodeArray(VArrayTemplate<VQmtNode*>& nodes) const;
    // The nodes that carry an attribute of the type, each once: in pre-order
    // under the root node when recursive, else in node-list order.
    void FillNodeArray(VArrayTemplate<VQmtNode*>& nodes, VQmtNodeAttribute::EAttributeType type, bool recursive) const;

    // ---- Geometries, videos, take-node containers, generic nodes -------------------
    bool AddGeometry(VQmtGeometry* geometry);
    bool RemoveGeometry(VQmtGeometry* geometry);
    int GetGeometryCount() const;
    VQmtGeometry* GetGeometry(int index) const;

    bool AddVideo(VQmtVideo* video);
    bool RemoveVideo(VQmtVideo* video);
    int GetVideoCount() const;
    VQmtVideo* GetVideo(int index) const;

    bool AddTakeNodeContainer(VQmtTakeNodeContainer* container);
    bool RemoveTakeNodeContainer(VQmtTakeNodeContainer* container);
    int GetTakeNodeContainerCount() const;
    VQmtTakeNodeContainer* GetTakeNodeContainer(int index) const;
    using VQmtDocument::GetTakeNodeContainer;

    bool AddGenericNode(VQmtGenericNode* node);
    bool RemoveGenericNode(VQmtGenericNode* node);
    int GetGenericNodeCount() const;
    VQmtGenericNode* GetGenericNode(int index) const;
    VQmtGenericNode* GetGenericNode(const char* name) const;

    // ---- Characters ----------------------------------------------------------------
    // Each Create answers the new object's index, or -1 when none was made.
    int CreateCharacter(const char* name);
    void DestroyCharacter(int index);
    int GetCharacterCount() const;
    VQmtCharacter* GetCharacter(int index) const;

    int CreateControlSetPlug(const char* name);
    void DestroyControlSetPlug(int index);
    int GetControlSetPlugCount() const;
    VQmtControlSetPlug* GetControlSetPlug(int index) const;

    int CreateCharacterPose(const char* name);
    void DestroyCharacterPose(int index);
    int GetCharacterPoseCount() const;
    VQmtCharacterPose* GetCharacterPose(int index) const;

    // ---- Poses -----------------------------------------------------------------------
    bool AddPose(VQmtPose* pose);
    bool RemovePose(VQmtPose* pose);
    bool RemovePose(int index);
    int GetPoseCount() const;
    VQmtPose* GetPose(int index) const;
    void FillPoseArray(VArrayTemplate<VQmtPose*>& poses) const;

    // ---- Curves on surfaces ------------------------------------------------------------
    int GetCurveOnSurfaceCount() const;

    // ---- Take time-warp sets -----------------------------------------------------------
    // A new empty set (time-warp id to curve node) registered under the take.
    // Whoever puts a curve node into it adds one reference for the set
    // (ReferenceAdd); the set releases that reference when it goes.
    VSet* AddTakeTimeWarpSet(const char* takeName);
    VSet* GetTakeTimeWarpSet(const char* takeName) const;
    // How many takes have a set.
    int GetTakeTimeWarpSetCount() const;

    // ---- Passes around a file transfer ---------------------------------------------------
    // Below node: a skeleton child whose inherit type came from an old file as
    // "Rrs" under a parent without skeleton gets "RSrs".
    void FixInheritType(VQmtNode* node);
    // Nodes of the node list that carry a NURBS curve are left without
    // attribute, so that they are written as plain nodes.
    void ConvertNurbCurvesToNulls();
    // Meshes whose layer-0 normals are mapped by polygon vertex get one
    // averaged normal per control point.
    void ConvertMeshNormals();
    // Every NURBS-surface node of the node list gets an equivalent legacy
    // NURBS surface in its place.
    void ConvertNurbsSurfaceToNurb();
    // Before writing: the materials and textures of the geometries' layer
    // elements become connections of the nodes using them.
    void ConnectMaterials();
    void ConnectTextures();
    void ConnectTextureLayerElement(VQmtLayerContainer* container, VQmtLayerElement::ELayerElementType channel,
                                    VQmtNode* node);
    // After reading: the layer elements' direct arrays are rebuilt from the
    // nodes' material and texture connections.
    void ReindexMaterialConnections();
    void BuildMaterialLayersDirectArray();
    void BuildTextureLayersDirectArray();
    void BuildTextureLayersDirectArrayForLayerType(VQmtLayerContainer* container,
                                                   VQmtLayerElement::ELayerElementType channel);

protected:
    VQmtScene(VQmtSdkManager& manager, const char* name);
    ~VQmtScene() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    struct TimeWarpSetRecord;

    // Drops one reference from every record of the table and empties it;
    // records no longer referenced are freed with the curve nodes of their set.
    static void DecreaseTimeWarpSetReferencesAndUpdate(VCharPtrSet& sets);

    bool ConnectSource(VQmtObject* object);
    bool DisconnectSource(VQmtObject* object);
    int CountOf(const kQmtClassId& id) const;
    VQmtObject* ObjectOf(const kQmtClassId& id, int index) const;
    VQmtObject* ObjectNamed(const kQmtClassId& id, const char* name) const;
    void DestroySourceAt(const kQmtClassId& id, int index);
    int ConnectCreated(VQmtObject* object, const kQmtClassId& id);
    // The root node, the settings and the global settings object, copied
    // from `from` when given.
    void ConstructContents(const VQmtScene* from);
    void DeleteSettings();
    void DestroySources(bool recursive);

    VQmtNode* mRootNode;
    VQmtGlobalLightSettings* mGlobalLightSettings;
    VQmtGlobalCameraSettings* mGlobalCameraSettings;
    VQmtGlobalTimeSettings* mGlobalTimeSettings;
    mutable VCharPtrSet mTakeTimeWarpSets;
};
