#include "vqmtio/dxf/VQmtWriterDxf.h"
#include "base/core/VWorkProgress.h"

#include <cfloat>
#include <cmath>

#include "base/core/QmtSdkMemory.h"
#include "base/files/FileSystem.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/processing/VQmtSceneRenamer.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/VQmtPointDeformation.h"
#include "vqmtio/VQmtPreparedScene.h"
#include "vqmtio/VQmtStreamOptionsDxfWriter.h"
#include "vqmtio/dxf/VDxfColorTable.h"

#include <algorithm>
#include <charconv>

namespace {
typedef VQmtLayerElement DxfWriterElement;

// The fixed start of the file: the header and the start of the TABLES
// section, as code and value lines.
const char* const kDxfHeader[][2] = {
    {"999", "Velstro Dxf writer for QMT"},
    {"  0", "SECTION"},
    {"  2", "HEADER"},
    {"  9", "$ACADVER"},
    {"  1", "AC1008"},
    {"  9", "$UCSORG"},
    {" 10", "0.0"},
    {" 20", "0.0"},
    {" 30", "0.0"},
    {"  9", "$UCSXDIR"},
    {" 10", "1.0"},
    {" 20", "0.0"},
    {" 30", "0.0"},
    {"  9", "$TILEMODE"},
    {" 70", "   1"},
    {"  9", "$UCSYDIR"},
    {" 10", "0.0"},
    {" 20", "1.0"},
    {" 30", "0.0"},
    {"  0", "ENDSEC"},
    {"  0", "SECTION"},
    {"  2", "TABLES"},
};

// The line type table and the head of the LAYER table.
const char* const kDxfTablesHead[][2] = {
    {"  0", "TABLE"}, {"  2", "LTYPE"},      {" 70", "   1"},    {"  0", "LTYPE"}, {"  2", "CONTINUOUS"},
    {" 70", "   64"}, {"  3", "Solid line"}, {" 72", "   65"},   {" 73", "   0"},  {" 40", "0.0"},
    {"  0", "ENDTAB"}, {"  0", "TABLE"},     {"  2", "LAYER"},
};

const char* const kDxfCornerCodes[4] = {" 71", " 72", " 73", " 74"};

// The material's ACI colour number, 0 for none.
int DxfMaterialColor(VQmtSurfaceMaterial* material)
{
    if (material == nullptr)
        return 0;
    qmtVectorTemplate3<double> color(0.0, 0.0, 0.0);
    double factor = 1.0;
    if (VQmtSurfaceLambert* lambert = dynamic_cast<VQmtSurfaceLambert*>(material)) {
        color = lambert->DiffuseColor.Get();
        factor = lambert->DiffuseFactor.Get();
    }
    for (int k = 0; k < 3; ++k)
        color[k] *= factor;
    return VDxfColorTable::GetACIFromColor(color);
}
} // namespace

VQmtWriterDxf::VQmtWriterDxf(VQmtSdkManager& manager) : VQmtWriter(manager) {}

VQmtWriterDxf::~VQmtWriterDxf() = default;

bool VQmtWriterDxf::FileCreate(const char* fileName)
{
    FileClose();
    NoteFileBegun();
    if (fileName == nullptr || *fileName == '\0') {
        mError.SetLastError(eFileNotOpened, "File not opened: no file name");
        return false;
    }
    VEnsureDirectoryExistance(fileName);
    if (!mFile.Begin(fileName)) {
        mError.SetLastError(eFileNotOpened, ("File not opened: " + mFile.GetError()).c_str());
        return false;
    }
    mOutputPath = fileName;
    return true;
}

bool VQmtWriterDxf::FileClose()
{
    mFile.Discard();
    mOutputPath.clear();
    return true;
}

bool VQmtWriterDxf::IsFileOpen()
{
    return mFile.IsActive();
}

VQmtStreamOptions* VQmtWriterDxf::GetWriteOptions()
{
    return VQmtStreamOptionsDxfWriter::Create(&mManager, "");
}

bool VQmtWriterDxf::PreprocessScene(VQmtScene& scene)
{
    mNames = ObjectNameSnapshot();
    mNames.KeepScene(scene);
    // This DXF version holds single-byte text of letters, digits and "_":
    // each other character of a name becomes one "_" (one for a character
    // beyond ASCII, never a part of one). The node names the renamer
    // changes are kept as given, so that the write can count the layers
    // whose names it changed; the material names, so that the write names
    // the materials it does not keep as the scene does.
    mGivenNames.clear();
    VQmtSceneRenamer renamer(&scene);
    renamer.SetTextRule(VQmtRenamingStrategy::eReplaceCharacters);
    renamer.SetRenameObserver([&](VQmtObject& object) {
        if (dynamic_cast<VQmtNode*>(&object) != nullptr || dynamic_cast<VQmtSurfaceMaterial*>(&object) != nullptr)
            mGivenNames.emplace(&object, object.GetName() != nullptr ? object.GetName() : "");
    });
    renamer.RenameFor(VQmtSceneRenamer::eToQmtOldFormats);
    return true;
}

bool VQmtWriterDxf::PostprocessScene(VQmtScene&)
{
    mTriangulated.Clear();
    mGivenNames.clear();
    mNames.Restore();
    mNames = ObjectNameSnapshot();
    return true;
}

void VQmtWriterDxf::Pair(const char* code, const char* value)
{
    mFile.Text(code);
    mFile.Write("\n", 1);
    mFile.Text(value);
    mFile.Write("\n", 1);
}

void VQmtWriterDxf::IntegerPair(const char* code, long long value)
{
    mFile.Text(code);
    mFile.Write("\n   ", 4);
    mFile.Integer(value);
    mFile.Write("\n", 1);
}

void VQmtWriterDxf::FixedPair(const char* code, double value)
{
    if (!std::isfinite(value)) {
        if (mNonFinite++ == 0)
            mFirstNonFinite = value;
        value = std::isnan(value) ? 0.0 : std::copysign(static_cast<double>(FLT_MAX), value);
    }
    // The shortest text that reads back as the same double: a face
    // narrower than a fixed number of decimals keeps its corners apart.
    // Zero is written without a sign, so that equal points give equal text.
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value == 0.0 ? 0.0 : value);
    mFile.Text(code);
    mFile.Write("\n", 1);
    mFile.Write(text, static_cast<size_t>(result.ptr - text));
    mFile.Write("\n", 1);
}

std::string VQmtWriterDxf::GivenName(const VQmtObject& object) const
{
    const auto given = mGivenNames.find(&object);
    if (given != mGivenNames.end())
        return given->second;
    return object.GetName() != nullptr ? object.GetName() : "";
}

std::string VQmtWriterDxf::LayerName(VQmtNode* node)
{
    // A line end in a name would end the value line of its pair.
    std::string name = static_cast<const char*>(node->GetNameWithoutNameSpacePrefix());
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 32)
            c = '_';
    }
    return name.empty() ? std::string("0") : name;
}

int VQmtWriterDxf::GetNodeColor(VQmtNode* node) const
{
    VQmtMesh* mesh = node != nullptr ? mTriangulated.MeshOf(node) : nullptr;
    if (mesh == nullptr)
        return 0;
    const int count = mesh->GMC(0, node);
    return count > 0 ? DxfMaterialColor(mesh->GM(count - 1, 0, node)) : 0;
}

std::vector<std::vector<int>> VQmtWriterDxf::SplitPolygon(int corners)
{
    std::vector<std::vector<int>> records;
    if (corners < 3)
        return records;
    if (corners <= 4) {
        records.emplace_back();
        for (int c = 0; c < corners; ++c)
            records.back().push_back(c);
        return records;
    }
    // Quads fanned from corner 0, each starting where the last one ended.
    for (int c = 1; c + 1 < corners; c += 2) {
        if (c + 2 < corners)
            records.push_back({0, c, c + 1, c + 2});
        else
            records.push_back({0, c, c + 1});
    }
    return records;
}

bool VQmtWriterDxf::Write(VQmtDocument* document, VQmtStreamOptions* options)
{
    if (document == nullptr) {
        mError.SetLastErrorID(eInvalidDocumentHandle);
        return false;
    }
    VQmtScene* scene = dynamic_cast<VQmtScene*>(document);
    if (scene == nullptr) {
        mError.SetLastErrorID(eUnsupportedDocumentType);
        return false;
    }
    // The options and the file are checked before the scene is touched.
    if (options == nullptr || !options->Is(VQmtStreamOptionsDxfWriter::ClassId)) {
        mError.SetLastErrorID(eStreamOptionsNotSet);
        return false;
    }
    if (!mFile.IsActive()) {
        mError.SetLastErrorID(eFileNotOpened);
        return false;
    }
    // The scene is the caller's again on every way out, a throw included.
    VQmtPreparedScene prepared(*this, *scene);
    mTriangulate = options->GetBoolOption("TRIANGULATE", true);
    mDeformation = options->GetBoolOption("DEFORMATION", true);

    VQmtNode* root = scene->GetRootNode();
    const int children = root != nullptr ? root->GetChildCount() : 0;
    const int descendants = root != nullptr ? root->GetChildCount(true) : 0;
    mLayers = 0;
    mChangedNames = 0;
    mWorkTotal = 0.0;
    mWorkDone = 0.0;
    mNonFinite = 0;
    mColouredMaterials.clear();
    mFirstColouredMaterial.clear();
    for (const auto& line : kDxfHeader)
        Pair(line[0], line[1]);
    if (children > 0) {
        for (const auto& line : kDxfTablesHead)
            Pair(line[0], line[1]);
        IntegerPair(" 70", descendants);
        for (int i = 0; i < children; ++i)
            WriteLayerTable(root->GetChild(i));
        Pair("  0", "ENDTAB");
    }
    // A file without a layer holds no entity: nothing of the scene.
    if (mLayers == 0) {
        mError.SetLastError(eFileNotCreated, "File not created: the scene holds no mesh: a DXF file holds meshes "
                                             "(NURBS and patches as triangles) and nothing else of a scene");
        mFile.Discard();
        return false;
    }
    Pair("  0", "ENDSEC");
    Pair("  0", "SECTION");
    Pair("  2", "BLOCKS");
    Pair("  0", "ENDSEC");
    Pair("  0", "SECTION");
    Pair("  2", "ENTITIES");
    for (int i = 0; i < children; ++i)
        WritePolyfaceMesh(root->GetChild(i));
    Pair("  0", "ENDSEC");
    Pair("  0", "EOF");
    // The layer names that are not the nodes' names, once for the write.
    WarnChangedNames(mChangedNames, mFirstChangedName, mFirstChangedLayer, "DXF");
    if (!mColouredMaterials.empty()) {
        const size_t count = mColouredMaterials.size();
        const bool one = count == 1;
        AddWarning((std::to_string(count) + (one ? " material is" : " materials are") + " written as the colour " +
                    (one ? "number nearest its diffuse colour" : "numbers nearest their diffuse colours") +
                    ": a DXF file holds a colour for each face and no material, so " + (one ? "its" : "their") +
                    " name, textures and opacity are left out (the first is \"" + mFirstColouredMaterial + "\").")
                       .c_str());
    }
    if (mNonFinite > 0) {
        const std::string first = std::isnan(mFirstNonFinite) ? "NaN" : mFirstNonFinite > 0.0 ? "+infinity" : "-infinity";
        AddWarning((std::to_string(mNonFinite) + (mNonFinite == 1 ? " coordinate is" : " coordinates are") +
                    " not finite (the first is " + first +
                    "): written as the largest single-precision number of its sign, and NaN as 0.")
                       .c_str());
    }
    // Running out of memory while the scene is given back still fails the
    // write: it is given back before the file is put in place.
    prepared.GiveBack();

    // A file made while memory ran short may lack what could not be held:
    // it never replaces the target. The exporter gives the reason.
    if (RanShortSinceFileBegun()) {
        mFile.Discard();
        return false;
    }
    const bool written = mFile.Commit();
    if (!written) {
        mError.SetLastError(eFileNotCreated, ("File not created: " + mFile.GetError()).c_str());
        mFile.Discard();
    }
    return written;
}

void VQmtWriterDxf::WriteLayerTable(VQmtNode* top)
{
    if (top == nullptr)
        return;
    // The node and those below it, parents first, in child order.
    VQmtNodeWalk::PreOrder(top, [this](VQmtNode* node) {
        mTriangulated.Make(node, mTriangulate);
        VQmtMesh* mesh = mTriangulated.MeshOf(node);
        if (mesh == nullptr)
            return;
        ++mLayers;
        mWorkTotal += static_cast<double>(mesh->GetControlPointsCount()) + mesh->GetPolygonCount();
        const std::string layer = LayerName(node);
        const std::string name = GivenName(*node);
        if (layer != name && mChangedNames++ == 0) {
            mFirstChangedName = name;
            mFirstChangedLayer = layer;
        }
        Pair("  0", "LAYER");
        Pair("  2", layer.c_str());
        Pair(" 70", "   0");
        const int color = GetNodeColor(node);
        IntegerPair(" 62", node->GetVisibility() ? color : -color);
        Pair("  6", "CONTINUOUS");
    });
}

void VQmtWriterDxf::WritePolyfaceMesh(VQmtNode* top)
{
    if (top == nullptr)
        return;
    VQmtNodeWalk::PreOrder(top, [this](VQmtNode* node) {
        if (VQmtMesh* mesh = mTriangulated.MeshOf(node))
            WriteMesh(node, mesh);
    });
}

void VQmtWriterDxf::WriteMesh(VQmtNode* node, VQmtMesh* mesh)
{
    const int count = mesh->GetControlPointsCount();
    const int polygons = mesh->GetPolygonCount();
    const int materials = mesh->GMC(0, node);
    const VQmtLayer* layer = mesh->GetLayer(0);
    const VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr;
    const DxfWriterElement::EMappingMode mapping =
        element != nullptr ? element->GetMappingMode() : DxfWriterElement::eNoMappingInformation;
    std::vector<int> indices;
    if (element != nullptr) {
        const VQmtLayerElementArrayTemplate<int>& array = element->GetIndexArray();
        indices.resize(static_cast<size_t>(array.GetCount() > 0 ? array.GetCount() : 0));
        if (!indices.empty())
            indices.resize(static_cast<size_t>(array.GetRange(0, static_cast<int>(indices.size()), indices.data())));
    }
    auto materialColor = [&](int item, bool& found) {
        const int index = item >= 0 && static_cast<size_t>(item) < indices.size() ? indices[static_cast<size_t>(item)]
                                                                                   : -1;
        VQmtSurfaceMaterial* material = index >= 0 && index < materials ? mesh->GM(index, 0, node) : nullptr;
        found = material != nullptr;
        return DxfMaterialColor(material);
    };
    const VQmtXMatrix global = node->GetGlobalFromDefaultTake(VQmtNode::eSourcePivotSet, false);
    const std::string name = LayerName(node);
    const int color = materials >= 1 ? GetNodeColor(node) : 0;
    for (int m = 0; m < materials; ++m) {
        const VQmtSurfaceMaterial* material = mesh->GM(m, 0, node);
        if (material != nullptr && mColouredMaterials.insert(material).second && mColouredMaterials.size() == 1)
            mFirstColouredMaterial = GivenName(*material);
    }

    Pair("  0", "POLYLINE");
    Pair("  8", name.c_str());
    if (materials >= 1)
        IntegerPair(" 62", color);
    Pair(" 66", "   1");
    Pair(" 10", "0.0");
    Pair(" 20", "0.0");
    Pair(" 30", "0.0");
    Pair(" 70", "   64");
    IntegerPair(" 71", count);

    // Polygons naming a point outside the mesh are left out; the others
    // become one face record each, or several above four corners.
    std::vector<std::vector<int>> records;
    std::vector<int> recordPolygon;
    for (int p = 0; p < polygons; ++p) {
        const int size = mesh->GetPolygonSize(p);
        bool named = size >= 3;
        for (int c = 0; c < size && named; ++c) {
            const int point = mesh->GetPolygonVertex(p, c);
            named = point >= 0 && point < count;
        }
        if (!named)
            continue;
        for (const std::vector<int>& split : SplitPolygon(size)) {
            records.emplace_back();
            for (int corner : split)
                records.back().push_back(mesh->GetPolygonVertex(p, corner));
            recordPolygon.push_back(p);
        }
    }
    IntegerPair(" 72", static_cast<long long>(records.size()));

    // The deformation works on a copy: the mesh keeps its points.
    const VQmtVector4* source = mesh->GetControlPoints();
    std::vector<VQmtVector4> points;
    if (source != nullptr && count > 0)
        points.assign(source, source + count);
    if (mDeformation && !points.empty()) {
        if (mesh->GetShapeCount() > 0)
            VQmtPointDeformation::ComputeShapeDeformation(*mesh, points.data(), count);
        if (mesh->GetDeformerCount(VQmtDeformer::eSKIN) > 0)
            VQmtPointDeformation::ComputeLinkDeformation(global, *mesh, points.data(), count);
    }
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        const VQmtVector4 q = global.MultT(points[static_cast<size_t>(i)]);
        Pair("  0", "VERTEX");
        Pair("  8", name.c_str());
        if (mapping == DxfWriterElement::eByVertice) {
            bool found = false;
            const int pointColor = materialColor(i, found);
            if (found)
                IntegerPair(" 62", pointColor);
        }
        FixedPair(" 10", q[0]);
        FixedPair(" 20", -q[2]);
        FixedPair(" 30", q[1]);
        Pair(" 70", "   192");
        VWorkProgress::Report(++mWorkDone, mWorkTotal);
    }
    for (size_t r = 0; r < records.size(); ++r) {
        Pair("  0", "VERTEX");
        Pair("  8", name.c_str());
        if (mapping == DxfWriterElement::eByPolygon) {
            bool found = false;
            const int faceColor = materialColor(recordPolygon[r], found);
            if (found)
                IntegerPair(" 62", faceColor);
        } else if (color > 0) {
            IntegerPair(" 62", color);
        }
        Pair(" 10", "0.0");
        Pair(" 20", "0.0");
        Pair(" 30", "0.0");
        Pair(" 70", "   128");
        // The corners from the last to the first, numbered from 1.
        const std::vector<int>& corners = records[r];
        for (size_t c = 0; c < corners.size(); ++c)
            IntegerPair(kDxfCornerCodes[c], static_cast<long long>(corners[corners.size() - 1 - c]) + 1);
        VWorkProgress::Report(++mWorkDone, mWorkTotal);
    }
    Pair("  0", "SEQEND");
}
