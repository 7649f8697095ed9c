#pragma once

#include <cstddef>
#include <vector>

#include "base/core/VString.h"
#include "object/datatypes/VQmtDataType.h"

class VQmtLayerContainer;
class VQmtObject;
class VQmtStream;
class kQmtClassId;
template <class T>
class VQmtLayerElementArrayTemplate;

// One kind of per-geometry data (normals, materials, textures of one
// channel, UVs, colours, smoothing, ...): how its items map onto the
// geometry and how they are addressed. Elements are plain objects that
// belong to a layer container, which lists them and destroys the ones left
// with itself; they are made by their class's Create and released through
// Destroy.
class VQmtLayerElement
{
public:
    enum EMappingMode
    {
        eNoMappingInformation = 0,
        eByVertice = 1,       // one item per control point
        eByPolygonVertex = 2, // one item per polygon corner
        eByPolygon = 3,
        eByEdge = 4,
        eAllSame = 5,
    };

    enum EReferenceMode
    {
        eDirect = 0,
        eIndex = 1,
        eIndexToDirect = 2,
    };

    enum ELayerElementType
    {
        eUndefined = 0,
        eNormal = 1,
        eMaterial = 2,
        eDiffuseTextures = 3,
        ePolygonGroup = 4,
        eUV = 5,
        eVertexColor = 6,
        eSmoothing = 7,
        eUserData = 8,
        eVisibility = 9,
        eEmissiveTextures = 10,
        eEmissiveFactorTextures = 11,
        eAmbientTextures = 12,
        eAmbientFactorTextures = 13,
        eDiffuseFactorTextures = 14,
        eSpecularTextures = 15,
        eNormalMapTextures = 16,
        eSpecularFactorTextures = 17,
        eShininessTextures = 18,
        eBumpTextures = 19,
        eTransparentTextures = 20,
        eTransparencyFactorTextures = 21,
        eReflectionTextures = 22,
        eReflectionFactorTextures = 23,
        eLastElementType = 23,
    };

    // Whether the type names a texture channel (3 and 10 to 23).
    static bool IsTextureChannel(int type) { return type == eDiffuseTextures || (type >= 10 && type <= 23); }

    VQmtLayerElement(const VQmtLayerElement&) = delete;
    VQmtLayerElement& operator=(const VQmtLayerElement&) = delete;

    // Leaves the owner's element list, then deletes the element.
    void Destroy();

    // Leaves the current owner's list and joins the new owner's (at its end).
    virtual void SetOwner(VQmtLayerContainer* owner);
    VQmtLayerContainer* GetOwner() const { return mOwner; }

    void SetName(const char* name);
    const char* GetName() const { return mName.Buffer(); }
    EMappingMode GetMappingMode() const { return mMappingMode; }
    void SetMappingMode(EMappingMode mode) { mMappingMode = mode; }
    EReferenceMode GetReferenceMode() const { return mReferenceMode; }
    void SetReferenceMode(EReferenceMode mode) { mReferenceMode = mode; }
    const VQmtDataType& GetDataType() const { return mDataType; }
    void SetDataType(const VQmtDataType& type) { mDataType = type; }

    // Bytes held by the element's items (0 for the base).
    virtual int MemorySize() const;
    // The element's content record (mapping mode, reference mode, name for
    // the base; the element classes put their arrays in front).
    virtual bool ContentWriteTo(VQmtStream& stream) const;
    virtual bool ContentReadFrom(const VQmtStream& stream);

    // Stream helpers of the content records. Writes and reads size bytes;
    // false on a short transfer.
    static bool WriteBytes(VQmtStream& stream, const void* data, size_t size);
    static bool ReadBytes(const VQmtStream& stream, void* data, size_t size);
    static bool WriteInt(VQmtStream& stream, int value);
    static bool ReadInt(const VQmtStream& stream, int& value);
    // Reads size bytes into block, which grows only as the data arrives.
    static bool ReadBlock(const VQmtStream& stream, size_t size, std::vector<char>& block);

    // Object references in a record: each object's unique id plus one (0 for
    // none) as an unsigned 8-byte number. Reading finds each object again
    // among the objects of the class in the owner's SDK manager; an object
    // that is gone, or an element without owner, gives none.
    static const size_t kObjectIdentitySize = 8;
    static bool WriteObjectIdentities(VQmtStream& stream, const VQmtObject* const* objects, int count);
    void ResolveObjectIdentities(const char* block, int count, const kQmtClassId& classId, VQmtObject** objects) const;

protected:
    VQmtLayerElement();
    // Does not leave the owner's list: Destroy does.
    virtual ~VQmtLayerElement();

    friend class VQmtLayerContainer;

private:
    EMappingMode mMappingMode;
    EReferenceMode mReferenceMode;
    VString mName;
    VQmtDataType mDataType;
    VQmtLayerContainer* mOwner;
};

// Converts an element's index array from per-polygon to per-polygon-corner
// mapping: each polygon's value repeated once per corner of the owning
// mesh's polygon. 1 when done or when nothing had to be done, 0 for a
// missing argument or an owner that is not a mesh, -1 for an unsupported
// case (direct reference mode, other mappings).
int RemapIndexArrayTo(VQmtLayerElement* element, VQmtLayerElement::EMappingMode mapping,
                      VQmtLayerElementArrayTemplate<int>* indices);
