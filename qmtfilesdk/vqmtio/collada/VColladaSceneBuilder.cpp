#include "vqmtio/collada/VColladaSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/math/VQmtColor.h"
#include "base/math/VQmtMatrix.h"
#include "base/math/VQmtSystemUnit.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

namespace {
typedef VQmtLayerElement E;

const double kDegreesPerRadian = 57.29577951308232;

template <class T>
void Fill(VQmtLayerElementArrayTemplate<T>& array, const std::vector<T>& values)
{
    array.Clear();
    array.SetCount(static_cast<int>(values.size()));
    T* items = array.GetLocked();
    if (items != nullptr)
        std::copy(values.begin(), values.end(), items);
    array.Release(&items);
}

VQmtLayer* Layer(VQmtMesh& mesh, int index)
{
    while (mesh.GetLayerCount() <= index)
        mesh.CreateLayer();
    return mesh.GetLayer(index);
}

bool IsUnit(const VQmtVector4& axis, double x, double y, double z)
{
    return std::fabs(axis[0] - x) <= 1e-6 && std::fabs(axis[1] - y) <= 1e-6 && std::fabs(axis[2] - z) <= 1e-6;
}

VQmtVector4 Normalized(const VQmtVector4& v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0))
        return v;
    return VQmtVector4(v[0] / length, v[1] / length, v[2] / length, v[3]);
}

VQmtVector4 Cross(const VQmtVector4& a, const VQmtVector4& b)
{
    return VQmtVector4(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 1.0);
}

void SetDouble3(VQmtProperty property, const double values[3])
{
    qmtVectorTemplate3<double> value(values[0], values[1], values[2]);
    property.Set(&value, eQmtDouble3);
}

// A matrix read from sixteen numbers of a Collada matrix (row by row,
// translation in the fourth column): translation lands in row 3.
VQmtXMatrix ColladaMatrix(const double values[16])
{
    VQmtXMatrix matrix;
    double* cells = matrix;
    for (int i = 0; i < 16; ++i)
        cells[4 * (i % 4) + i / 4] = values[i];
    return matrix;
}

void SetMatrix(VQmtNode& node, const VQmtXMatrix& matrix)
{
    node.SetDefaultT(matrix.GetT());
    node.SetDefaultR(matrix.GetR());
    node.SetDefaultS(matrix.GetS());
}
} // namespace

bool VColladaSceneBuilder::IsDefaultCameraName(const std::string& name)
{
    static const char* const kNames[] = {"persp", "top", "bottom", "left", "right", "side", "front", "back"};
    for (const char* known : kNames) {
        if (name == known)
            return true;
    }
    return false;
}

VColladaSceneBuilder::VColladaSceneBuilder(VQmtScene& scene, const VColladaModel& model, const std::string& folder)
    : mScene(scene), mModel(model), mFolder(folder)
{
}

void VColladaSceneBuilder::Warning(const std::string& text)
{
    mMessages.push_back(VColladaMessage{false, text});
}

void VColladaSceneBuilder::Error(const std::string& text)
{
    mMessages.push_back(VColladaMessage{true, text});
}

void VColladaSceneBuilder::WarnOnce(const std::string& name, const std::string& text)
{
    if (mReported.insert(name).second)
        Warning(text);
}

VQmtVector4 VColladaSceneBuilder::AxisAngleToEuler(double x, double y, double z, double angle)
{
    const double h = angle * 0.5 * 0.017453292519943295;
    const double s = std::sin(h);
    const double c = std::cos(h);
    const double X = x * s, Y = y * s, Z = z * s, W = c;
    const double n = X * X + Y * Y + Z * Z + W * W;
    const double f = n != 0.0 ? 2.0 / n : 0.0;
    const double xx = X * X * f, yy = Y * Y * f, zz = Z * Z * f;
    const double xy = X * Y * f, xz = X * Z * f, yz = Y * Z * f;
    const double wx = W * X * f, wy = W * Y * f, wz = W * Z * f;
    const double t = xz - wy;
    if (t >= 0.999999)
        return VQmtVector4(std::atan2(wx - yz, -(xz + wy)) * kDegreesPerRadian, -90.0, 0.0, 0.0);
    if (t <= -0.999999)
        return VQmtVector4(std::atan2(xy - wz, 1.0 - xx - zz) * kDegreesPerRadian, 90.0, 0.0, 0.0);
    return VQmtVector4(std::atan2(wx + yz, 1.0 - xx - yy) * kDegreesPerRadian, -std::asin(t) * kDegreesPerRadian,
                       std::atan2(wz + xy, 1.0 - yy - zz) * kDegreesPerRadian, 0.0);
}

int VColladaSceneBuilder::ExtrapolateRotationOrder(const int positions[3], int count)
{
    if (count <= 1)
        return eEULER_XYZ;
    if (count == 2 && (positions[0] == 1 || (positions[0] == -1 && positions[1] == 1)))
        return eEULER_XYZ;
    int at[3] = {positions[0], positions[1], positions[2]};
    int next = count;
    for (int& position : at) {
        if (position == -1)
            position = next++;
    }
    int axes[3] = {0, 1, 2};
    std::stable_sort(axes, axes + 3, [&at](int a, int b) { return at[a] < at[b]; });
    // Axes by position (first, second, last) -> order.
    static const struct
    {
        int mFirst, mSecond, mLast, mOrder;
    } kTable[] = {{2, 1, 0, eEULER_XYZ}, {1, 2, 0, eEULER_XZY}, {0, 2, 1, eEULER_YZX},
                  {2, 0, 1, eEULER_YXZ}, {1, 0, 2, eEULER_ZXY}, {0, 1, 2, eEULER_ZYX}};
    for (const auto& row : kTable) {
        if (row.mFirst == axes[0] && row.mSecond == axes[1] && row.mLast == axes[2])
            return row.mOrder;
    }
    return eEULER_XYZ;
}

bool VColladaSceneBuilder::Build()
{
    BuildAsset();
    BuildAmbient();
    for (const std::string& id : mModel.mSceneInstances) {
        const int index = mModel.FindVisualScene(id);
        if (index < 0)
            continue;
        for (const auto& node : mModel.mVisualScenes[static_cast<size_t>(index)]->mNodes) {
            if (!BuildNode(*node, mScene.GetRootNode(), 1))
                return false;
        }
    }
    ResolveSkins();
    return true;
}

void VColladaSceneBuilder::BuildAsset()
{
    const VColladaAsset& asset = mModel.mAsset;
    VQmtGlobalSettings* settings = mScene.GetGlobalSettings();
    if (settings != nullptr && asset.mHasUpAxis) {
        if (asset.mUpAxis == 1)
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::XAxis, VQmtAxisSystem::ParityOdd,
                                                   VQmtAxisSystem::RightHanded));
        else if (asset.mUpAxis == 3)
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::ZAxis,
                                                   static_cast<VQmtAxisSystem::eFrontVector>(-VQmtAxisSystem::ParityOdd),
                                                   VQmtAxisSystem::RightHanded));
        else
            settings->SetAxisSystem(VQmtAxisSystem(VQmtAxisSystem::YAxis, VQmtAxisSystem::ParityOdd,
                                                   VQmtAxisSystem::RightHanded));
    }
    if (settings != nullptr && asset.mHasUnit)
        settings->SetSystemUnit(VQmtSystemUnit(100.0 * asset.mMeter, 1.0));
    if (!mModel.mHasAsset)
        return;
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(mScene.GetQmtSdkManager(), "");
    if (info == nullptr)
        return;
    if (asset.mHasTitle)
        info->mTitle = asset.mTitle.c_str();
    if (asset.mHasSubject)
        info->mSubject = asset.mSubject.c_str();
    if (asset.mHasAuthor)
        info->mAuthor = asset.mAuthor.c_str();
    if (asset.mHasKeywords)
        info->mKeywords = asset.mKeywords.c_str();
    if (asset.mHasRevision)
        info->mRevision = asset.mRevision.c_str();
    if (asset.mHasComment)
        info->mComment = asset.mComment.c_str();
    mScene.SetDocumentInfo(info);
}

void VColladaSceneBuilder::BuildAmbient()
{
    VQmtGlobalLightSettings* lights = mScene.GetGlobalLightSettings();
    if (lights == nullptr)
        return;
    double sum[3] = {0.0, 0.0, 0.0};
    for (const VColladaLight& light : mModel.mLights) {
        for (const std::vector<double>& color : light.mAmbientColors) {
            for (int k = 0; k < 3; ++k)
                sum[k] += color[static_cast<size_t>(k)];
        }
    }
    lights->SetAmbientColor(VQmtColor(sum[0], sum[1], sum[2], 1.0));
}

bool VColladaSceneBuilder::BuildNode(const VColladaNode& element, VQmtNode* parent, int depth)
{
    if (depth > kMaxDepth || ++mNodeCount > kMaxNodes) {
        Error("the nodes instanced by <instance_node> nest deeper than " + std::to_string(kMaxDepth) +
              " levels or number more than " + std::to_string(kMaxNodes));
        return false;
    }
    if (!element.mInstanceOf.empty()) {
        const auto found = mModel.mNodeIndex.find(element.mInstanceOf);
        if (found == mModel.mNodeIndex.end()) {
            Warning("node " + element.mInstanceOf + " of <instance_node> not found in library_nodes");
            return true;
        }
        return BuildNode(*found->second, parent, depth + 1);
    }
    const std::string& name = element.mId.empty() ? element.mName : element.mId;
    VQmtNode* node = VQmtNode::Create(&mScene, name.c_str());
    if (node == nullptr)
        return false;
    node->SetTransformationInheritType(eINHERIT_RSrs);
    if (!parent->AddChild(node)) {
        Error("could not add node " + element.mName + "\nError: " + parent->GetLastErrorString());
        return false;
    }
    mNodesById.emplace(name, node);
    mSids[node] = element.mSid;
    ApplyTransforms(element, *node);
    for (const VColladaInstance& instance : element.mInstances) {
        if (!BuildInstance(element, instance, *node))
            return false;
    }
    for (const auto& child : element.mChildren) {
        if (!BuildNode(*child, node, depth + 1))
            return false;
    }
    if (node->GetNodeAttribute() == nullptr) {
        if (element.mType == "JOINT") {
            VQmtSkeleton* skeleton = VQmtSkeleton::Create(&mScene, "");
            skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            node->SetNodeAttribute(skeleton);
        } else {
            node->SetNodeAttribute(VQmtNull::Create(&mScene, ""));
        }
    }
    return true;
}

void VColladaSceneBuilder::ApplyTransforms(const VColladaNode& element, VQmtNode& node)
{
    const std::string& name = node.GetName();
    int positions[3] = {-1, -1, -1};
    int counter = 0;
    auto target = [&](const VColladaTransform& transform, const char* kind, int index) {
        mBuilt.mTargets.emplace(name + "/" + transform.mSid, VColladaTarget{kind, index});
    };
    for (const VColladaTransform& transform : element.mTransforms) {
        const double* v = transform.mValues;
        const std::string& sid = transform.mSid;
        if (transform.mTag == "matrix") {
            SetMatrix(node, ColladaMatrix(v));
            node.SetRotationActive(true);
            // A channel may animate the matrix by its own sid.
            if (!sid.empty())
                target(transform, "matrix", 0);
        } else if (transform.mTag == "rotate") {
            const VQmtVector4 axis(v[0], v[1], v[2], 0.0);
            int index = -1;
            VQmtVector4 angles;
            if (IsUnit(axis, 1, 0, 0)) {
                index = 0;
            } else if (IsUnit(axis, 0, 1, 0)) {
                index = 1;
            } else if (IsUnit(axis, 0, 0, 1)) {
                index = 2;
            }
            const bool jointOrient = sid == "jointOrientX" || sid == "jointOrientY" || sid == "jointOrientZ";
            const bool postRotation = sid == "post-rotationX" || sid == "post-rotationY" || sid == "post-rotationZ";
            if (jointOrient || postRotation) {
                angles = jointOrient ? node.GetPreRotation(VQmtNode::eSourcePivotSet)
                                     : node.GetPostRotation(VQmtNode::eSourcePivotSet);
            }
            if (index >= 0) {
                angles[index] = v[3];
            } else {
                const VQmtVector4 euler = AxisAngleToEuler(v[0], v[1], v[2], v[3]);
                for (int k = 0; k < 3; ++k)
                    angles[k] = euler[k];
            }
            if (jointOrient) {
                node.SetPreRotation(VQmtNode::eSourcePivotSet, angles);
            } else if (postRotation) {
                node.SetPostRotation(VQmtNode::eSourcePivotSet, angles);
            } else {
                VQmtVector4 rotation = node.GetDefaultR(rotation);
                for (int k = 0; k < 3; ++k)
                    rotation[k] += index >= 0 ? (k == index ? angles[k] : 0.0) : angles[k];
                node.SetDefaultR(rotation);
                if (index >= 0)
                    positions[index] = counter++;
                target(transform, "rotate", index);
            }
            node.SetRotationActive(true);
        } else if (transform.mTag == "scale") {
            node.SetDefaultS(VQmtVector4(v[0], v[1], v[2], 1.0));
            target(transform, "scale", 0);
        } else if (transform.mTag == "translate") {
            const VQmtVector4 value(v[0], v[1], v[2], 1.0);
            if (sid == "rotatePivot") {
                node.SetRotationPivot(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "scalePivot") {
                node.SetScalingPivot(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "rotatePivotTranslation") {
                node.SetRotationOffset(VQmtNode::eSourcePivotSet, value);
            } else if (sid == "scalePivotTranslation") {
                node.SetScalingOffset(VQmtNode::eSourcePivotSet, value);
            } else if (sid != "rotatePivotInverse" && sid != "scalePivotInverse") {
                node.SetDefaultT(value);
                target(transform, "translate", 0);
            }
        }
    }
    node.SetRotationOrder(VQmtNode::eSourcePivotSet,
                          static_cast<ERotationOrder>(ExtrapolateRotationOrder(positions, counter)));
}

bool VColladaSceneBuilder::BuildInstance(const VColladaNode& element, const VColladaInstance& instance, VQmtNode& node)
{
    const std::string& id = instance.mFragment;
    mBuilt.mInstancers.emplace(id, &node);
    if (node.GetNodeAttribute() != nullptr) {
        // A node shows one attribute: a further instance gets a child node
        // of its own, without a transform, so that nothing is dropped.
        VQmtNode* child = VQmtNode::Create(&mScene, (std::string(node.GetName()) + "_" + id).c_str());
        if (child == nullptr || !node.AddChild(child))
            return false;
        child->SetTransformationInheritType(eINHERIT_RSrs);
        return BuildInstance(element, instance, *child);
    }
    const int geometry = mModel.FindGeometry(id);
    if (geometry >= 0) {
        VQmtMesh* mesh = BuildMesh(mModel.mGeometries[static_cast<size_t>(geometry)], instance, node);
        if (mesh == nullptr)
            return false;
        node.SetNodeAttribute(mesh);
        node.SetShadingMode(VQmtNode::eLightTextureShading);
        return true;
    }
    const int camera = mModel.FindCamera(id);
    if (camera >= 0) {
        const std::string name = element.mId.empty() ? element.mName : element.mId;
        if (IsDefaultCameraName(name)) {
            // The host's own view cameras: the node stays, its camera goes.
            Warning("Camera " + name + " will not be imported.");
            return true;
        }
        BuildCamera(element, mModel.mCameras[static_cast<size_t>(camera)], node);
        return true;
    }
    const int light = mModel.FindLight(id);
    if (light >= 0) {
        BuildLight(mModel.mLights[static_cast<size_t>(light)], node);
        return true;
    }
    const int controller = mModel.FindController(id);
    if (controller >= 0)
        return BuildController(mModel.mControllers[static_cast<size_t>(controller)], instance, node);
    Error("Library not found: " + instance.mUrl);
    return false;
}

VQmtMesh* VColladaSceneBuilder::BuildMesh(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                          VQmtNode& node)
{
    VQmtMesh* mesh = VQmtMesh::Create(&mScene, "");
    if (mesh == nullptr)
        return nullptr;
    const int count = static_cast<int>(geometry.mPositions.size());
    mesh->InitControlPoints(count);
    if (VQmtVector4* points = mesh->GetControlPoints()) {
        for (int i = 0; i < count; ++i) {
            const VQmtVector4& p = geometry.mPositions[static_cast<size_t>(i)];
            points[i] = VQmtVector4(p[0], p[1], p[2], 1.0);
        }
    }
    std::vector<int> sizes;
    std::vector<int> corners;
    std::vector<int> polygonGroup;
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g) {
        const VColladaPrimitive& primitive = geometry.mPrimitives[g];
        const size_t stride = static_cast<size_t>(primitive.mStride);
        size_t at = 0;
        for (int size : primitive.mPolygonSizes) {
            for (int c = 0; c < size; ++c, ++at)
                corners.push_back(primitive.mIndices[at * stride + static_cast<size_t>(primitive.mVertexOffset)]);
            sizes.push_back(size);
            polygonGroup.push_back(static_cast<int>(g));
        }
    }
    if (!sizes.empty() && !mesh->AddPolygons(sizes.data(), static_cast<int>(sizes.size()), corners.data())) {
        Error("the polygons of geometry " + geometry.mId + " could not be made");
        mesh->Destroy();
        return nullptr;
    }
    VQmtLayer* layer0 = Layer(*mesh, 0);
    if (layer0 == nullptr) {
        mesh->Destroy();
        return nullptr;
    }

    // Per-corner values of one semantic and set: the values of every source
    // once, and per corner the index of its value (corners of primitives
    // without the input share one default value).
    struct CornerData
    {
        std::vector<double> mValues; // components per value: 4
        std::vector<int> mIndices;
        std::string mName;
    };
    auto gather = [&](const char* semantic, const char* alias, int set, int components, bool& any) {
        CornerData data;
        std::map<std::string, int> bases;
        int fallback = -1;
        any = false;
        for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
            const VColladaInput* input = nullptr;
            for (const VColladaInput& candidate : primitive.mInputs) {
                if ((candidate.mSemantic == semantic || (alias != nullptr && candidate.mSemantic == alias)) &&
                    (set < 0 || candidate.mSet == set)) {
                    input = &candidate;
                    break;
                }
            }
            size_t cornerCount = 0;
            for (int size : primitive.mPolygonSizes)
                cornerCount += static_cast<size_t>(size);
            if (input == nullptr) {
                if (fallback < 0) {
                    fallback = static_cast<int>(data.mValues.size() / 4);
                    data.mValues.insert(data.mValues.end(), {0.0, 0.0, 0.0, 1.0});
                }
                data.mIndices.insert(data.mIndices.end(), cornerCount, fallback);
                continue;
            }
            any = true;
            const VColladaMeshSource& source = geometry.mSources.at(input->mSource);
            if (data.mName.empty())
                data.mName = source.mName;
            auto base = bases.find(input->mSource);
            if (base == bases.end()) {
                base = bases.emplace(input->mSource, static_cast<int>(data.mValues.size() / 4)).first;
                const size_t stride = static_cast<size_t>(source.mStride);
                for (size_t i = 0; i < static_cast<size_t>(source.mCount); ++i) {
                    double value[4] = {0.0, 0.0, 0.0, 1.0};
                    for (size_t k = 0; k < std::min(stride, static_cast<size_t>(components)); ++k)
                        value[k] = source.mNumbers[i * stride + k];
                    data.mValues.insert(data.mValues.end(), value, value + 4);
                }
            }
            const size_t stride = static_cast<size_t>(primitive.mStride);
            for (size_t c = 0; c < cornerCount; ++c)
                data.mIndices.push_back(base->second +
                                        primitive.mIndices[c * stride + static_cast<size_t>(input->mOffset)]);
        }
        return data;
    };

    // Normals: by corner when a primitive gives them, else the vertices'
    // normals by control point, else computed.
    bool anyNormals = false;
    const CornerData normals = gather("NORMAL", nullptr, -1, 3, anyNormals);
    if (anyNormals) {
        VQmtLayerElementNormal* element = VQmtLayerElementNormal::Create(mesh, normals.mName.c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eDirect);
        std::vector<VQmtVector4> direct;
        direct.reserve(normals.mIndices.size());
        for (int index : normals.mIndices) {
            const double* n = &normals.mValues[static_cast<size_t>(index) * 4];
            direct.emplace_back(n[0], n[1], n[2], 1.0);
        }
        Fill(element->GetDirectArray(), direct);
        layer0->SetNormals(element);
    } else if (!geometry.mNormals.empty() && geometry.mNormals.size() == geometry.mPositions.size()) {
        mesh->InitNormals(count);
        VQmtLayerElementArrayTemplate<VQmtVector4>* direct = nullptr;
        if (mesh->GetNormals(&direct) && direct != nullptr) {
            std::vector<VQmtVector4> values;
            values.reserve(geometry.mNormals.size());
            for (const VQmtVector4& n : geometry.mNormals)
                values.emplace_back(n[0], n[1], n[2], 1.0);
            Fill(*direct, values);
        }
    } else {
        mesh->ComputeVertexNormals(false);
    }

    // Texture coordinates and colours, one layer per set.
    std::set<int> uvSets, colorSets;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            if (input.mSemantic == "TEXCOORD" || input.mSemantic == "UV")
                uvSets.insert(input.mSet);
            else if (input.mSemantic == "COLOR")
                colorSets.insert(input.mSet);
            else if (input.mSemantic != "NORMAL")
                WarnOnce("polygons:" + input.mSemantic, "Unknown property for polygons: " + input.mSemantic);
        }
    }
    // Sets are numbered from any value in files; layers take them in order.
    int layerIndex = 0;
    for (int set : uvSets) {
        bool any = false;
        const CornerData uvs = gather("TEXCOORD", "UV", set, 2, any);
        VQmtLayer* layer = Layer(*mesh, layerIndex++);
        VQmtLayerElementUV* element = VQmtLayerElementUV::Create(mesh, uvs.mName.c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        std::vector<VQmtVector2> direct;
        direct.reserve(uvs.mValues.size() / 4);
        for (size_t i = 0; i + 3 < uvs.mValues.size(); i += 4)
            direct.emplace_back(uvs.mValues[i], uvs.mValues[i + 1]);
        Fill(element->GetDirectArray(), direct);
        Fill(element->GetIndexArray(), uvs.mIndices);
        layer->SetUVs(element, E::eDiffuseTextures);
    }
    layerIndex = 0;
    for (int set : colorSets) {
        bool any = false;
        const CornerData colors = gather("COLOR", nullptr, set, 4, any);
        VQmtLayer* layer = Layer(*mesh, layerIndex++);
        VQmtLayerElementVertexColor* element = VQmtLayerElementVertexColor::Create(mesh, colors.mName.c_str());
        element->SetMappingMode(E::eByPolygonVertex);
        element->SetReferenceMode(E::eIndexToDirect);
        std::vector<VQmtColor> direct;
        direct.reserve(colors.mValues.size() / 4);
        for (size_t i = 0; i + 3 < colors.mValues.size(); i += 4)
            direct.emplace_back(colors.mValues[i], colors.mValues[i + 1], colors.mValues[i + 2],
                                colors.mValues[i + 3]);
        Fill(element->GetDirectArray(), direct);
        Fill(element->GetIndexArray(), colors.mIndices);
        layer->SetVertexColors(element);
    }
    if (colorSets.empty() && !geometry.mColors.empty() && geometry.mColors.size() == geometry.mPositions.size()) {
        VQmtLayerElementVertexColor* element = VQmtLayerElementVertexColor::Create(mesh, "");
        element->SetMappingMode(E::eByVertice);
        element->SetReferenceMode(E::eDirect);
        Fill(element->GetDirectArray(), geometry.mColors);
        layer0->SetVertexColors(element);
    }
    BindMaterials(geometry, instance, *mesh, node);
    return mesh;
}

VQmtSurfaceMaterial* VColladaSceneBuilder::Material(int index)
{
    if (mMaterials.empty())
        mMaterials.assign(mModel.mMaterials.size(), nullptr);
    VQmtSurfaceMaterial*& made = mMaterials[static_cast<size_t>(index)];
    if (made != nullptr)
        return made;
    const VColladaMaterial& material = mModel.mMaterials[static_cast<size_t>(index)];
    const int effectIndex = mModel.FindEffect(material.mEffectId);
    const char* name = material.mId.c_str();
    if (effectIndex < 0) {
        made = VQmtSurfaceMaterial::Create(&mScene, name);
        return made;
    }
    const VColladaEffect& effect = mModel.mEffects[static_cast<size_t>(effectIndex)];
    const bool phong = strcasecmp(effect.mShading.c_str(), "phong") == 0;
    const bool lambert = strcasecmp(effect.mShading.c_str(), "lambert") == 0;
    VQmtSurfaceLambert* surface = nullptr;
    if (phong) {
        VQmtSurfacePhong* created = VQmtSurfacePhong::Create(&mScene, name);
        created->ReflectionFactor.Set(0.0);
        surface = created;
        made = created;
    } else if (lambert) {
        surface = VQmtSurfaceLambert::Create(&mScene, name);
        made = surface;
    } else {
        made = VQmtSurfaceMaterial::Create(&mScene, name);
        made->ShadingModel.Set(VString(effect.mShading.c_str()));
    }
    VQmtSurfacePhong* asPhong = phong ? static_cast<VQmtSurfacePhong*>(surface) : nullptr;
    for (const VColladaEffectParameter& parameter : effect.mParameters) {
        const std::string& p = parameter.mName;
        auto color = [&](VQmtTypedProperty<qmtVectorTemplate3<double>>& property, VQmtTypedProperty<double>* factor) {
            if (!parameter.mHasColor)
                return;
            SetDouble3(property, parameter.mColor);
            if (factor != nullptr)
                factor->Set(1.0);
        };
        if (surface != nullptr) {
            if (p == "emission")
                color(surface->EmissiveColor, &surface->EmissiveFactor);
            else if (p == "ambient")
                color(surface->AmbientColor, &surface->AmbientFactor);
            else if (p == "diffuse")
                color(surface->DiffuseColor, &surface->DiffuseFactor);
            else if (p == "transparent")
                color(surface->TransparentColor, nullptr);
            else if (p == "transparency" && parameter.mHasFloat)
                surface->TransparencyFactor.Set(parameter.mFloat);
            if (asPhong != nullptr) {
                if (p == "specular")
                    color(asPhong->SpecularColor, &asPhong->SpecularFactor);
                else if (p == "shininess" && parameter.mHasFloat)
                    asPhong->Shininess.Set(parameter.mFloat);
                else if (p == "reflective")
                    color(asPhong->ReflectionColor, nullptr);
                else if (p == "reflectivity" && parameter.mHasFloat)
                    asPhong->ReflectionFactor.Set(parameter.mFloat);
            }
        } else {
            const char* colorName = p == "emission"   ? "EmissiveColor"
                                    : p == "ambient"  ? "AmbientColor"
                                    : p == "diffuse"  ? "DiffuseColor"
                                    : p == "specular" ? "SpecularColor"
                                                      : nullptr;
            const char* numberName = p == "shininess" ? "ShininessExponent" : p == "transparency" ? "TransparencyFactor"
                                                                                                   : nullptr;
            if (colorName != nullptr && parameter.mHasColor) {
                VQmtProperty property = VQmtProperty::Create(made, colorName, DTColor3, colorName);
                SetDouble3(property, parameter.mColor);
            } else if (numberName != nullptr && parameter.mHasFloat) {
                VQmtProperty property = VQmtProperty::Create(made, numberName, DTDouble, numberName);
                double value = parameter.mFloat;
                property.Set(&value, eQmtDouble);
            }
        }
    }
    // The effect's textures, each a texture of its own that knows the image.
    std::vector<std::pair<VQmtTexture*, int>>& textures = mMaterialTextures[index];
    for (const VColladaTextureUse& use : effect.mTextures) {
        const int image = mModel.FindImage(use.mImageId);
        if (image < 0) {
            Error("Image not found: " + use.mImageId);
            continue;
        }
        VQmtTexture* texture = VQmtTexture::Create(&mScene, use.mImageId.c_str());
        const std::string& path = mModel.mImages[static_cast<size_t>(image)].mPath;
        // The file's own path is kept; a relative one is relative to the
        // Collada file's folder, where the absolute name points.
        const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
        texture->SetRelativeFileName(path.c_str());
        texture->SetFileName(absolute || mFolder.empty() ? path.c_str() : (mFolder + "/" + path).c_str());
        if (use.mHasOptions) {
            texture->SetWrapMode(use.mClampU ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat,
                                 use.mClampV ? VQmtTexture::eWrapClamp : VQmtTexture::eWrapRepeat);
            texture->SetBlendMode(use.mBlendMode == 0 ? VQmtTexture::eBlendTranslucent : VQmtTexture::eBlendAdditive);
            texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
        }
        textures.emplace_back(texture, use.mChannel);
    }
    return made;
}

void VColladaSceneBuilder::BindMaterials(const VColladaGeometry& geometry, const VColladaInstance& instance,
                                         VQmtMesh& mesh, VQmtNode& node)
{
    // The distinct symbols of the primitives, in order: every primitive of a
    // symbol gets the material bound to it.
    std::vector<std::string> symbols;
    std::vector<int> groupIndex;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        if (primitive.mMaterial.empty()) {
            groupIndex.push_back(-1);
            continue;
        }
        auto found = std::find(symbols.begin(), symbols.end(), primitive.mMaterial);
        groupIndex.push_back(static_cast<int>(found - symbols.begin()));
        if (found == symbols.end())
            symbols.push_back(primitive.mMaterial);
    }
    for (const VColladaMaterialBinding& binding : instance.mBindings) {
        if (std::find(symbols.begin(), symbols.end(), binding.mSymbol) == symbols.end()) {
            if (VQmtUserNotification* notification = mScene.GetQmtSdkManager()->GetUserNotification()) {
                notification->AddEntry(7, "Missing material/texture",
                                       "The plug-in has detected the following problems while reading or writing "
                                       "the file: ",
                                       AccumulatorEntry::eWarning);
                notification->AddDetail(7, VString(("Material named " + binding.mSymbol + " not found for node " +
                                                    node.GetName())
                                                       .c_str()));
            }
        }
    }
    if (symbols.empty())
        return;
    node.RemoveAllMaterials();
    std::vector<int> materialOf(symbols.size(), -1);
    for (size_t s = 0; s < symbols.size(); ++s) {
        VQmtSurfaceMaterial* material = nullptr;
        for (const VColladaMaterialBinding& binding : instance.mBindings) {
            if (binding.mSymbol != symbols[s])
                continue;
            const int index = mModel.FindMaterial(binding.mTarget);
            if (index < 0) {
                Warning("Library not found: " + binding.mTarget);
                continue;
            }
            materialOf[s] = index;
            material = Material(index);
            break;
        }
        if (material == nullptr)
            material = VQmtSurfaceMaterial::Create(&mScene, symbols[s].c_str());
        node.AddMaterial(material);
    }
    const bool single = geometry.mPrimitives.size() == 1;
    mesh.InitMaterialIndices(single ? E::eAllSame : E::eByPolygon);
    VQmtLayer* layer = mesh.GetLayer(0);
    std::vector<int> polygonGroup;
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g)
        polygonGroup.insert(polygonGroup.end(), geometry.mPrimitives[g].mPolygonSizes.size(), static_cast<int>(g));
    if (layer != nullptr && layer->GetMaterials() != nullptr) {
        layer->GetMaterials()->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        if (single) {
            indices.push_back(groupIndex[0]);
        } else {
            indices.reserve(polygonGroup.size());
            for (int g : polygonGroup)
                indices.push_back(groupIndex[static_cast<size_t>(g)]);
        }
        Fill(layer->GetMaterials()->GetIndexArray(), indices);
    }
    // Textures of the bound materials, by channel and polygon.
    std::map<int, std::vector<int>> textureOfGroup; // channel -> texture index per group
    for (size_t g = 0; g < geometry.mPrimitives.size(); ++g) {
        const int symbol = groupIndex[g];
        if (symbol < 0 || materialOf[static_cast<size_t>(symbol)] < 0)
            continue;
        for (const auto& used : mMaterialTextures[materialOf[static_cast<size_t>(symbol)]]) {
            const auto channel = static_cast<E::ELayerElementType>(used.second);
            std::vector<int>& perGroup = textureOfGroup[used.second];
            if (perGroup.empty()) {
                perGroup.assign(geometry.mPrimitives.size(), -1);
                mesh.InitTextureIndices(E::eByPolygon, channel);
            }
            int index = mesh.GTI(used.first->GetName(), 0, channel);
            if (index < 0)
                index = mesh.AT(used.first, 0, channel);
            perGroup[g] = index;
            if (layer != nullptr && layer->GetTextures(channel) != nullptr)
                layer->GetTextures(channel)->SetBlendMode(used.first->GetBlendMode() != 0
                                                              ? VQmtLayerElementTexture::eAdd
                                                              : VQmtLayerElementTexture::eTranslucent);
        }
    }
    for (const auto& entry : textureOfGroup) {
        const auto channel = static_cast<E::ELayerElementType>(entry.first);
        if (layer == nullptr || layer->GetTextures(channel) == nullptr)
            continue;
        layer->GetTextures(channel)->SetReferenceMode(E::eIndexToDirect);
        std::vector<int> indices;
        indices.reserve(polygonGroup.size());
        for (int g : polygonGroup)
            indices.push_back(entry.second[static_cast<size_t>(g)]);
        Fill(layer->GetTextures(channel)->GetIndexArray(), indices);
    }
}

void VColladaSceneBuilder::BuildCamera(const VColladaNode& element, const VColladaCamera& read, VQmtNode& node)
{
    VQmtCamera* camera = VQmtCamera::Create(&mScene, "");
    node.SetNodeAttribute(camera);
    camera->SetProjectionType(read.mProjection == 1 ? VQmtCamera::eOrthogonal : VQmtCamera::ePerspective);
    if (read.mHasNear)
        camera->SetNearPlane(read.mNear);
    if (read.mHasFar)
        camera->SetFarPlane(read.mFar);
    if (read.mHasMag)
        camera->SetOrthoZoom(read.mMag);
    if (read.mHasAspectRatio && read.mAspectRatio > 0.0) {
        const double width = camera->AspectWidth.Get();
        camera->SetAspect(VQmtCamera::eWindowSize, width, width / read.mAspectRatio);
    }
    if (read.mWidth != 0.0 && read.mHeight != 0.0)
        camera->SetAspect(VQmtCamera::eWindowSize, read.mWidth, read.mHeight);
    if (read.mHasXFov && !read.mHasYFov) {
        camera->FieldOfView.Set(read.mXFov);
        camera->SetApertureMode(VQmtCamera::eHorizontal);
    } else if (read.mHasYFov && !read.mHasXFov) {
        camera->FieldOfView.Set(read.mYFov);
        camera->SetApertureMode(VQmtCamera::eVertical);
    } else if (read.mHasXFov && read.mHasYFov) {
        camera->SetApertureMode(VQmtCamera::eHorizAndVert);
    }
    if (read.mHasHoxa) {
        const double fieldOfView = camera->FieldOfView.Get();
        camera->SetDefaultCameraInterestPosition(VQmtVector4(0.0, 0.0, -1.0, 1.0));
        camera->FocusDistance.Set(5.0);
        const double inch = static_cast<double>(2.54f);
        if (read.mHasVerticalAperture)
            camera->SetApertureHeight(std::floor(read.mVerticalAperture / inch * 100000.0) / 100000.0);
        if (read.mHasHorizontalAperture)
            camera->SetApertureWidth(std::floor(read.mHorizontalAperture / inch * 100000.0) / 100000.0);
        if (read.mHasSqueeze)
            camera->SetSqueezeRatio(read.mSqueeze);
        camera->FieldOfView.Set(fieldOfView);
    }
    for (const VColladaTargetParameter& target : read.mTargets)
        mBuilt.mTargets.emplace(read.mId + "/" + target.mSid, VColladaTarget{target.mKind, 0});
    // A "lookat" places the camera.
    for (const VColladaTransform& transform : element.mTransforms) {
        if (transform.mTag != "lookat")
            continue;
        const double* v = transform.mValues;
        const VQmtVector4 eye(v[0], v[1], v[2], 1.0);
        const VQmtVector4 interest(v[3], v[4], v[5], 1.0);
        const VQmtVector4 up = Normalized(VQmtVector4(v[6], v[7], v[8], 1.0));
        const VQmtVector4 direction =
            Normalized(VQmtVector4(eye[0] - interest[0], eye[1] - interest[1], eye[2] - interest[2], 1.0));
        const VQmtVector4 side = Normalized(Cross(up, direction));
        VQmtXMatrix orientation;
        double* cells = orientation;
        const VQmtVector4* rows[4] = {&side, &up, &direction, &interest};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c)
                cells[4 * r + c] = (*rows[r])[c];
        }
        camera->SetPosition(eye);
        camera->SetDefaultCameraInterestPosition(interest);
        camera->SetUpVector(up);
        node.SetDefaultR(orientation.GetR());
        camera->SetFocusDistanceSource(VQmtCamera::eCameraInterest);
        const double dx = interest[0] - eye[0], dy = interest[1] - eye[1], dz = interest[2] - eye[2];
        camera->FocusDistance.Set(std::sqrt(dx * dx + dy * dy + dz * dz));
        break;
    }
    node.SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, -90.0, 0.0, 0.0));
    node.SetRotationActive(true);
}

void VColladaSceneBuilder::BuildLight(const VColladaLight& read, VQmtNode& node)
{
    for (const VColladaTargetParameter& target : read.mTargets)
        mBuilt.mTargets.emplace(read.mId + "/" + target.mSid, VColladaTarget{target.mKind, 0});
    if (read.mType < 0 || read.mType == 3)
        return; // an ambient light adds to the scene's ambient colour only
    VQmtLight* light = VQmtLight::Create(&mScene, "");
    node.SetNodeAttribute(light);
    light->SetLightType(static_cast<VQmtLight::ELightType>(read.mType));
    if (read.mHasColor)
        light->SetDefaultColor(VQmtColor(read.mColor[0], read.mColor[1], read.mColor[2], 1.0));
    if (read.mHasFalloffAngle)
        light->SetDefaultConeAngle(read.mFalloffAngle);
    if (read.mHasIntensity)
        light->SetDefaultIntensity(read.mIntensity * 100.0);
    if (read.mType == VQmtLight::eSpot || read.mType == VQmtLight::eInfinite) {
        node.SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(-90.0, 0.0, 0.0, 0.0));
        node.SetRotationActive(true);
    }
}

bool VColladaSceneBuilder::BuildController(const VColladaController& controller, const VColladaInstance& instance,
                                           VQmtNode& node)
{
    // A skin may deform a morph: follow the sources down to the geometry.
    const VColladaController* skin = nullptr;
    const VColladaController* morph = nullptr;
    const VColladaController* current = &controller;
    int geometryIndex = -1;
    for (int hops = 0; hops < 8 && current != nullptr; ++hops) {
        if (current->mHasSkin && skin == nullptr)
            skin = current;
        if (current->mHasMorph && morph == nullptr)
            morph = current;
        geometryIndex = mModel.FindGeometry(current->mSource);
        if (geometryIndex >= 0)
            break;
        const int next = mModel.FindController(current->mSource);
        current = next >= 0 ? &mModel.mControllers[static_cast<size_t>(next)] : nullptr;
    }
    if (geometryIndex < 0) {
        Error("Library not found for controller target: #" + controller.mSource);
        return false;
    }
    const VColladaGeometry& geometry = mModel.mGeometries[static_cast<size_t>(geometryIndex)];
    VQmtMesh* mesh = BuildMesh(geometry, instance, node);
    if (mesh == nullptr)
        return false;
    node.SetNodeAttribute(mesh);
    node.SetShadingMode(VQmtNode::eLightTextureShading);
    if (morph != nullptr)
        AddShapes(*morph, *mesh, node);
    if (skin != nullptr) {
        for (const auto& weights : skin->mWeights) {
            for (const auto& weight : weights) {
                if (weight.first >= static_cast<int>(geometry.mPositions.size())) {
                    Error("controller " + skin->mId + " weights vertex " + std::to_string(weight.first) +
                          " of a geometry of " + std::to_string(geometry.mPositions.size()) + " vertices");
                    return false;
                }
            }
        }
        mPendingSkins.push_back(PendingSkin{&node, mesh, skin, instance.mSkeletons});
    }
    return true;
}

void VColladaSceneBuilder::AddShapes(const VColladaController& morph, VQmtMesh& mesh, VQmtNode& node)
{
    for (size_t i = 0; i < morph.mTargets.size(); ++i) {
        const std::string& target = morph.mTargets[i];
        const int index = mModel.FindGeometry(target);
        if (index < 0)
            continue;
        const VColladaGeometry& source = mModel.mGeometries[static_cast<size_t>(index)];
        if (static_cast<int>(source.mPositions.size()) != mesh.GetControlPointsCount()) {
            Warning("Could not add shape " + target + " to mesh: it has " + std::to_string(source.mPositions.size()) +
                    " vertices, the mesh " + std::to_string(mesh.GetControlPointsCount()) + ".");
            continue;
        }
        VQmtShape* shape = VQmtShape::Create(&mScene, "");
        shape->InitControlPoints(static_cast<int>(source.mPositions.size()));
        if (VQmtVector4* points = shape->GetControlPoints()) {
            for (size_t k = 0; k < source.mPositions.size(); ++k) {
                const VQmtVector4& p = source.mPositions[k];
                points[k] = VQmtVector4(p[0], p[1], p[2], 1.0);
            }
        }
        if (mesh.AddShape(shape, target.c_str()) < 0) {
            Error("could not add shape " + target + " to mesh " + node.GetName() + ";\nError code is " +
                  mesh.GetLastErrorString());
            return;
        }
        VQmtProperty weight = mesh.FindProperty(target.c_str());
        if (weight.IsValid()) {
            double value = morph.mTargetWeights[i];
            weight.Set(&value, eQmtDouble);
        }
    }
    mBuilt.mWeightSources.emplace(morph.mWeightSource, &node);
}

VQmtNode* VColladaSceneBuilder::FindJoint(const std::string& name, const std::vector<std::string>& skeletons)
{
    // By sid within each skeleton root's subtree (the first in document
    // order), then by id. Each root's sids are indexed once.
    for (const std::string& rootId : skeletons) {
        const auto root = mNodesById.find(rootId);
        if (root == mNodesById.end())
            continue;
        auto indexed = mSkeletonSids.find(root->second);
        if (indexed == mSkeletonSids.end()) {
            indexed = mSkeletonSids.emplace(root->second, std::map<std::string, VQmtNode*>()).first;
            std::vector<VQmtNode*> todo{root->second};
            while (!todo.empty()) {
                VQmtNode* node = todo.back();
                todo.pop_back();
                const auto sid = mSids.find(node);
                if (sid != mSids.end() && !sid->second.empty())
                    indexed->second.emplace(sid->second, node);
                for (int i = node->GetChildCount() - 1; i >= 0; --i)
                    todo.push_back(node->GetChild(i));
            }
        }
        const auto found = indexed->second.find(name);
        if (found != indexed->second.end())
            return found->second;
    }
    const auto byId = mNodesById.find(name);
    return byId != mNodesById.end() ? byId->second : nullptr;
}

void VColladaSceneBuilder::ResolveSkins()
{
    for (const PendingSkin& pending : mPendingSkins) {
        const VColladaController& skin = *pending.mSkin;
        VQmtSkin* deformer = VQmtSkin::Create(&mScene, "");
        pending.mMesh->AddDeformer(deformer);
        VQmtPose* pose = VQmtPose::Create(&mScene, skin.mId.c_str());
        pose->SetIsBindPose(true);
        VQmtXMatrix bindShape = skin.mBindShapeMatrix;
        for (size_t j = 0; j < skin.mJointNames.size(); ++j) {
            VQmtCluster* cluster = VQmtCluster::Create(&mScene, "");
            for (const auto& weight : skin.mWeights[j])
                cluster->AddControlPointIndex(weight.first, weight.second);
            VQmtXMatrix link = skin.mInverseBindMatrices[j].Inverse();
            cluster->SetTransformMatrix(bindShape);
            cluster->SetTransformLinkMatrix(link);
            VQmtNode* joint = FindJoint(skin.mJointNames[j], pending.mSkeletons);
            if (joint == nullptr) {
                Warning("joint " + skin.mJointNames[j] + " of controller " + skin.mId + " not found in the scene");
            } else {
                cluster->SetLink(joint);
                if (pose->Find(joint) < 0)
                    pose->Add(joint, VQmtMatrix(link), false, true);
            }
            deformer->AddCluster(cluster);
        }
        pose->Add(pending.mNode, VQmtMatrix(bindShape), false, true);
        mScene.AddPose(pose);
    }
}
