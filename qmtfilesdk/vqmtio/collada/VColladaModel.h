#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"

// What the Collada parser (VColladaParser) takes from a document and the
// scene builder (VColladaSceneBuilder) turns into scene objects. Plain
// values, no scene object and no XML node: every index that a record holds
// has been checked against the arrays it addresses, so the builder trusts
// it. Ids are kept without their '#'. Libraries keep file order; lookups go
// through the maps beside them (first record of an id wins).

// "asset"
struct VColladaAsset
{
    bool mHasUpAxis = false;
    int mUpAxis = 2; // 1 X_UP, 2 Y_UP, 3 Z_UP
    bool mHasUnit = false;
    double mMeter = 1.0;
    bool mHasTitle = false, mHasSubject = false, mHasAuthor = false, mHasKeywords = false, mHasRevision = false,
         mHasComment = false;
    std::string mTitle, mSubject, mAuthor, mKeywords, mRevision, mComment;
    // The contributors' "authoring_tool" texts, one a line.
    std::string mAuthoringTools;
};

// "image": its "init_from" path as given (file:/// kept as an absolute path).
struct VColladaImage
{
    std::string mId;
    std::string mPath;
};

// A "texture" of an effect parameter, with its "HOXA" extras.
struct VColladaTextureUse
{
    std::string mImageId;
    int mChannel = 3; // a layer element type: 3 diffuse, 10 emissive, 12 ambient, 15 specular, 16 normal map, 19 bump,
                      // 20 transparent, 22 reflection
    bool mHasOptions = false;
    bool mClampU = false, mClampV = false;
    int mBlendMode = 0; // 0 translucent, 1 additive
    int mLayer = 0;     // the layer of the texture coordinate set "CHANNEL<n>" names
    // The "texcoord" attribute: the name that the binding of the material
    // maps to a set of texture coordinates.
    std::string mTexcoord;
    // An image declared in the effect or its profile: its file, used as it
    // stands (mImageId then only names the texture).
    bool mHasPath = false;
    std::string mPath;
};

// One parameter of a shading element ("diffuse", "shininess"...).
struct VColladaEffectParameter
{
    std::string mName;
    bool mHasColor = false;
    double mColor[3] = {1.0, 1.0, 1.0};
    double mAlpha = 1.0;
    // The "opaque" mode of a "transparent" ("A_ONE", "RGB_ZERO"; empty when
    // not written), and whether it holds a texture.
    std::string mOpaque;
    bool mHasTexture = false;
    bool mHasFloat = false;
    double mFloat = 0.0;
};

// "effect" of the common profile.
struct VColladaEffect
{
    std::string mId;
    // The shading element's tag as written ("phong", "Lambert", "blinn"...);
    // empty for an effect without a common profile (its materials are plain).
    std::string mShading;
    std::vector<VColladaEffectParameter> mParameters;
    std::vector<VColladaTextureUse> mTextures;
};

// "material" and the effect it instances.
struct VColladaMaterial
{
    std::string mId;
    std::string mEffectId;
    std::string mName;
};

// A per-corner input of a primitive ("NORMAL", "TEXCOORD", "COLOR").
struct VColladaInput
{
    std::string mSemantic;
    std::string mSource; // the source id
    int mOffset = 0;
    int mSet = 0;
};

// A read source of a mesh: numbers by element (stride values each).
struct VColladaMeshSource
{
    std::string mName;
    int mCount = 0;
    int mStride = 1;
    std::vector<double> mNumbers;
};

// "polygons", "polylist", "triangles", "tristrips" or "trifans", as polygons.
struct VColladaPrimitive
{
    std::string mMaterial; // the "material" symbol
    int mStride = 1;       // index values per corner
    int mVertexOffset = 0;
    std::vector<VColladaInput> mInputs; // all but VERTEX
    std::vector<int> mPolygonSizes;     // corners per polygon
    std::vector<int> mIndices;          // mStride values per corner, every corner of every polygon
};

// "geometry" with its "mesh".
struct VColladaGeometry
{
    std::string mId;
    std::vector<VQmtVector4> mPositions;
    std::vector<VQmtVector4> mNormals; // by position, from "vertices"; may be empty
    std::vector<VQmtColor> mColors;    // by position, from "vertices"; may be empty
    // The other inputs of "vertices" (TEXCOORD, TANGENT...): values by
    // position, read through each primitive's VERTEX index.
    std::vector<VColladaInput> mVertexInputs;
    std::vector<VColladaPrimitive> mPrimitives;
    std::map<std::string, VColladaMeshSource> mSources; // per-corner sources by id
};

// "controller": a "skin" and/or a "morph".
struct VColladaController
{
    std::string mId;
    std::string mSource; // the skinned or morphed geometry (or controller) id
    bool mHasSkin = false;
    VQmtXMatrix mBindShapeMatrix;
    std::vector<std::string> mJointNames;     // from "joints"
    std::vector<VQmtXMatrix> mInverseBindMatrices;
    // Per joint: the vertices and their weights.
    std::vector<std::vector<std::pair<int, double>>> mWeights;
    bool mHasMorph = false;
    std::string mMethod;
    std::vector<std::string> mTargets;
    std::string mWeightSource;
    std::vector<double> mTargetWeights;
};

// A camera or light parameter that carries a "sid" (an animation target).
struct VColladaTargetParameter
{
    std::string mSid;
    std::string mKind; // the parameter's tag
};

// "camera"
struct VColladaCamera
{
    std::string mId;
    int mProjection = 0; // 0 perspective, 1 orthographic
    bool mHasXFov = false, mHasYFov = false;
    double mXFov = 0.0, mYFov = 0.0;
    bool mHasNear = false, mHasFar = false;
    double mNear = 0.0, mFar = 0.0;
    bool mHasMag = false;
    double mMag = 0.0;
    bool mHasAspectRatio = false;
    double mAspectRatio = 0.0;
    double mWidth = 0.0, mHeight = 0.0;
    bool mHasHoxa = false;
    bool mHasVerticalAperture = false, mHasHorizontalAperture = false, mHasSqueeze = false;
    double mVerticalAperture = 0.0, mHorizontalAperture = 0.0, mSqueeze = 1.0;
    std::vector<VColladaTargetParameter> mTargets;
};

// "light"; an ambient light makes no light object and adds to the scene's ambient colour.
struct VColladaLight
{
    std::string mId;
    int mType = -1; // -1 none, 0 point, 1 directional, 2 spot, 3 ambient
    bool mHasColor = false;
    double mColor[3] = {1.0, 1.0, 1.0};
    bool mHasFalloffAngle = false;
    double mFalloffAngle = 0.0;
    bool mHasIntensity = false;
    double mIntensity = 1.0; // as in the file (scaled by 100 into the scene)
    std::vector<VColladaTargetParameter> mTargets;
    // Every colour of an ambient light, in file order.
    std::vector<std::vector<double>> mAmbientColors;
};

// A transform element of a node, in document order.
struct VColladaTransform
{
    std::string mTag; // "matrix", "rotate", "translate", "scale", "lookat", "skew"
    std::string mSid;
    double mValues[16] = {0.0};
};

// "instance_material" of a "bind_material".
struct VColladaMaterialBinding
{
    std::string mSymbol;
    std::string mTarget; // material id
    // "bind_vertex_input" of texture coordinates: the name a texture's
    // "texcoord" gives, and the set of the geometry's inputs it stands for.
    struct VertexInput
    {
        std::string mSemantic;
        int mSet = 0;
    };
    std::vector<VertexInput> mVertexInputs;
};

// "instance_geometry", "instance_controller", "instance_camera", "instance_light".
struct VColladaInstance
{
    std::string mTag;
    std::string mUrl;      // whole "url"
    std::string mFragment; // after '#'
    std::vector<VColladaMaterialBinding> mBindings;
    std::vector<std::string> mSkeletons; // "skeleton" roots (ids)
};

// "node"
struct VColladaNode
{
    std::string mId;
    std::string mName;
    std::string mSid;
    std::string mType;
    // For an "instance_node": the id of the node it stands for.
    std::string mInstanceOf;
    std::vector<VColladaTransform> mTransforms;
    // Its transforms were turned from the up axis it is written in.
    bool mTurned = false;
    std::vector<VColladaInstance> mInstances;
    std::vector<std::unique_ptr<VColladaNode>> mChildren;
};

// "visual_scene"
struct VColladaVisualScene
{
    std::string mId;
    // The frame rate a "frame_rate" of an extra technique names; 0: none.
    double mFrameRate = 0.0;
    std::vector<std::unique_ptr<VColladaNode>> mNodes;
};

// "sampler" with its read sources.
struct VColladaSampler
{
    std::string mId;
    std::vector<double> mInput;
    // The unit of the finest last digit with which the INPUT times are
    // written (0.0001 for "0.0333"); 0 when unknown.
    double mInputStep = 0.0;
    std::vector<double> mOutput;
    int mOutputStride = 1;
    std::vector<double> mInTangent;
    std::vector<double> mOutTangent;
    int mInTangentStride = 1;
    int mOutTangentStride = 1;
    std::vector<std::string> mInterpolation;
    bool mHasInterpolation = false;
};

// "channel"
struct VColladaChannel
{
    std::string mSource; // sampler id
    std::string mTarget;
};

// "animation", with its nested animations.
struct VColladaAnimation
{
    std::string mId;
    std::vector<VColladaChannel> mChannels;
    std::map<std::string, VColladaSampler> mSamplers;
    std::vector<std::unique_ptr<VColladaAnimation>> mChildren;
    // The unit of its values against the document's, and whether it is
    // written with another up axis.
    double mScale = 1.0;
    bool mTurned = false;
};

// A message of the read: a warning or an error, without its prefix.
struct VColladaMessage
{
    VColladaMessage() = default;
    VColladaMessage(bool error, std::string text, std::string kind = std::string())
        : mError(error), mText(std::move(text)), mKind(std::move(kind))
    {
    }

    bool mError = false;
    std::string mText;
    // Warnings of one kind are reported as one line, the first with their
    // count; without a kind, warnings of the same text are.
    std::string mKind;
};

struct VColladaModel
{
    std::string mVersion;
    VColladaAsset mAsset;
    bool mHasAsset = false;
    std::vector<VColladaImage> mImages;
    std::vector<VColladaEffect> mEffects;
    std::vector<VColladaMaterial> mMaterials;
    std::vector<VColladaGeometry> mGeometries;
    std::vector<VColladaController> mControllers;
    std::vector<VColladaCamera> mCameras;
    std::vector<VColladaLight> mLights;
    std::vector<std::unique_ptr<VColladaVisualScene>> mVisualScenes;
    // "library_nodes", and every node of the document by id (of the
    // library and of the visual scenes: an "instance_node" may name any;
    // the first definition that holds content wins).
    std::vector<std::unique_ptr<VColladaNode>> mLibraryNodes;
    std::map<std::string, const VColladaNode*> mNodeIndex;
    std::vector<std::unique_ptr<VColladaAnimation>> mAnimations;
    // Ids of records that the document defines with nothing in them (and
    // of materials whose effect is such): an instance of one is left out.
    std::set<std::string> mLeftOut;
    // Keys of links whose document could not be read (each reported once):
    // what they name is left out without a further word.
    std::set<std::string> mUnreadLinks;
    // The "instance_visual_scene" urls of "scene" (fragments), in order.
    std::vector<std::string> mSceneInstances;

    // Index of the first record of an id in its library, -1 when absent.
    int FindImage(const std::string& id) const { return Find(mImageIndex, id); }
    int FindEffect(const std::string& id) const { return Find(mEffectIndex, id); }
    int FindMaterial(const std::string& id) const { return Find(mMaterialIndex, id); }
    int FindGeometry(const std::string& id) const { return Find(mGeometryIndex, id); }
    int FindController(const std::string& id) const { return Find(mControllerIndex, id); }
    int FindCamera(const std::string& id) const { return Find(mCameraIndex, id); }
    int FindLight(const std::string& id) const { return Find(mLightIndex, id); }
    int FindVisualScene(const std::string& id) const { return Find(mVisualSceneIndex, id); }

    // Registers the last record of each library under its id (first wins).
    void IndexLast(std::map<std::string, int>& index, const std::string& id, size_t size)
    {
        index.emplace(id, static_cast<int>(size) - 1);
    }

    std::map<std::string, int> mImageIndex, mEffectIndex, mMaterialIndex, mGeometryIndex, mControllerIndex,
        mCameraIndex, mLightIndex, mVisualSceneIndex;

private:
    static int Find(const std::map<std::string, int>& index, const std::string& id)
    {
        const auto found = index.find(id);
        return found == index.end() ? -1 : found->second;
    }
};
