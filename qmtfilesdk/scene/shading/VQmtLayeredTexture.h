#pragma once

#include "scene/shading/VQmtTexture.h"

#include <vector>

// A texture made of other textures stacked in layers. Its inputs are the
// textures connected to it as sources, in connection order; for each input
// it keeps the blend mode by which that layer combines with the layers under
// it. The list follows the connections: position i belongs to the i-th input.
class VQmtLayeredTexture : public VQmtTexture
{
    QMT_OBJECT_DECLARE(VQmtLayeredTexture, VQmtTexture)

public:
    enum EBlendMode : int
    {
        eTranslucent = 0, // what every new input gets
        eAdditive = 1,
        eModulate = 2,
        eModulate2 = 3,
    };

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 is a twin that derives from this texture; kind 2 a new layered
    // texture of the same name with this one's values, inputs and modes.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    // Keeps the blend modes in step with the input textures: a new input
    // appends a translucent mode, an input about to leave takes its mode
    // along. Modes already set stay with their inputs.
    bool ConnecNotify(const VQmtConnectEvent& event) override;

    // The texture part and the blend-mode list.
    virtual VQmtLayeredTexture& operator=(const VQmtLayeredTexture& other);
    // The same inputs in the same order with the same modes; the texture part
    // is not compared.
    bool operator==(const VQmtLayeredTexture& other) const;

    int GetInputCount() const;
    // False for an index outside the list.
    bool GetTextureBlendMode(int index, EBlendMode& mode) const;
    // False for an index outside the list or a negative mode; modes above 3
    // are kept as they are.
    bool SetTextureBlendMode(int index, EBlendMode mode);
    // Removes the mode at the index (those after it move down); false for an
    // index outside the list.
    bool RemoveInputData(int index);
    // Replaces the whole list (readers); values outside 0 to 3 become 0.
    void SetBlendModes(const std::vector<int>& modes);

protected:
    VQmtLayeredTexture(VQmtSdkManager& manager, const char* name);
    ~VQmtLayeredTexture() override;

private:
    std::vector<EBlendMode> mBlendModes;
};
