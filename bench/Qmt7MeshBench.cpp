// Writes a mesh of one million points (a 1000 x 1000 grid of quads) with
// normals, UVs and colours per point, with the version-7 writer in binary
// form, and reads the file back with the version-7 reader; beside each, a
// plain fwrite of the same arrays (points and normals three doubles each,
// UVs two, colours four, the corner indices) into a file of the same
// folder, and a plain fread of them back. Reading and writing a mesh must
// stay linear in its size: the figures are per point.
// An argument N runs a grid of N x N points instead.

#include "BenchClock.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct MeshArrays
{
    std::vector<double> mPoints;
    std::vector<double> mNormals;
    std::vector<double> mUVs;
    std::vector<double> mColors;
    std::vector<int> mCorners;
};

// The grid's points and quads, and its layer elements per point.
VQmtMesh* BuildGrid(VQmtScene* scene, int side, MeshArrays& arrays)
{
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Grid");
    const int points = side * side;
    mesh->InitControlPoints(points);
    VQmtVector4* target = mesh->GetControlPoints();
    auto* normals = VQmtLayerElementNormal::Create(mesh, "normals");
    auto* uvs = VQmtLayerElementUV::Create(mesh, "uvs");
    auto* colors = VQmtLayerElementVertexColor::Create(mesh, "colors");
    for (VQmtLayerElement* element : std::initializer_list<VQmtLayerElement*>{normals, uvs, colors}) {
        element->SetMappingMode(VQmtLayerElement::eByVertice);
        element->SetReferenceMode(VQmtLayerElement::eDirect);
    }
    normals->GetDirectArray().Resize(points);
    uvs->GetDirectArray().Resize(points);
    colors->GetDirectArray().Resize(points);
    VQmtVector4* n = normals->GetDirectArray().GetLocked(VQmtLayerElementArray::eReadWriteLock);
    VQmtVector2* u = uvs->GetDirectArray().GetLocked(VQmtLayerElementArray::eReadWriteLock);
    VQmtColor* c = colors->GetDirectArray().GetLocked(VQmtLayerElementArray::eReadWriteLock);
    for (int i = 0; i < points; ++i) {
        const double x = i % side;
        const double y = i / side;
        target[i] = VQmtVector4(x, y, 0.001 * x * y, 0.0);
        n[i] = VQmtVector4(0.0, 0.0, 1.0, 0.0);
        u[i] = VQmtVector2(x / side, y / side);
        c[i] = VQmtColor(x / side, y / side, 0.5, 1.0);
        arrays.mPoints.insert(arrays.mPoints.end(), {target[i][0], target[i][1], target[i][2]});
        arrays.mNormals.insert(arrays.mNormals.end(), {0.0, 0.0, 1.0});
        arrays.mUVs.insert(arrays.mUVs.end(), {x / side, y / side});
        arrays.mColors.insert(arrays.mColors.end(), {x / side, y / side, 0.5, 1.0});
    }
    normals->GetDirectArray().Release(&n);
    uvs->GetDirectArray().Release(&u);
    colors->GetDirectArray().Release(&c);
    std::vector<int> sizes(static_cast<size_t>(side - 1) * static_cast<size_t>(side - 1), 4);
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            const int p = y * side + x;
            arrays.mCorners.insert(arrays.mCorners.end(), {p, p + 1, p + side + 1, p + side});
        }
    }
    mesh->AddPolygons(sizes.data(), static_cast<int>(sizes.size()), arrays.mCorners.data());
    mesh->CreateLayer();
    VQmtLayer* layer = mesh->GetLayer(0);
    layer->SetNormals(normals);
    layer->SetUVs(uvs);
    layer->SetVertexColors(colors);
    VQmtNode* node = VQmtNode::Create(scene, "Grid");
    scene->GetRootNode()->AddChild(node);
    node->SetNodeAttribute(mesh);
    return mesh;
}

template <class T>
void WriteRaw(FILE* file, const std::vector<T>& values)
{
    std::fwrite(values.data(), sizeof(T), values.size(), file);
}

template <class T>
void ReadRaw(FILE* file, std::vector<T>& values)
{
    if (std::fread(values.data(), sizeof(T), values.size(), file) != values.size())
        std::fprintf(stderr, "short raw read\n");
}

// Reads the raw file into arrays of the sizes of like.
void ReadRawArrays(const std::string& raw, const MeshArrays& like, MeshArrays& into)
{
    into.mPoints.resize(like.mPoints.size());
    into.mCorners.resize(like.mCorners.size());
    into.mNormals.resize(like.mNormals.size());
    into.mUVs.resize(like.mUVs.size());
    into.mColors.resize(like.mColors.size());
    FILE* file = std::fopen(raw.c_str(), "rb");
    if (file == nullptr)
        return;
    ReadRaw(file, into.mPoints);
    ReadRaw(file, into.mCorners);
    ReadRaw(file, into.mNormals);
    ReadRaw(file, into.mUVs);
    ReadRaw(file, into.mColors);
    std::fclose(file);
    bench::Keep(into);
}

// Median CPU time of reading the file into a new scene; the scene read is
// destroyed outside the timed part. points gets the points read back, 0
// when a read failed.
double TimeRead(VQmtSdkManager* manager, const std::string& path, int& points)
{
    bool read = true;
    VQmtScene* target = nullptr;
    const auto drop = [&] {
        if (target != nullptr)
            target->Destroy();
        target = nullptr;
    };
    const double seconds = bench::MedianOf5(drop, [&] {
        target = VQmtScene::Create(manager, "Read");
        VQmtReaderQmt7 reader(*manager, nullptr);
        VQmtStreamOptions* options = nullptr;
        read = reader.FileOpen(path.c_str()) && (options = reader.GetReadOptions(true)) != nullptr &&
               reader.Read(target, options) && read;
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
        points = target->GetGeometryCount() > 0 ? target->GetGeometry(0)->GetControlPointsCount() : 0;
    });
    drop();
    if (!read)
        points = 0;
    return seconds;
}

// Median CPU time of writing the scene in binary form; written turns false
// when a write failed.
double TimeWrite(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path, bool& written)
{
    written = true;
    return bench::MedianOf5([&] {
        VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eBINARY);
        VQmtStreamOptions* options = nullptr;
        written = writer.FileCreate(path.c_str()) && (options = writer.GetWriteOptions()) != nullptr &&
                  writer.Write(scene, options) && writer.FileClose() && written;
        if (options != nullptr)
            options->Destroy();
    });
}

} // namespace

int main(int argc, char** argv)
{
    const int side = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000;
    char folderTemplate[] = "/tmp/qmt7benchXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        return 1;
    const std::string folder = folderTemplate;
    const std::string path = folder + "/mesh.qmt";
    const std::string raw = folder + "/mesh.raw";

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* scene = VQmtScene::Create(manager, "Scene");
    MeshArrays arrays;
    BuildGrid(scene, side, arrays);
    const double points = static_cast<double>(side) * side;
    std::printf("version-7 mesh of %d points, %zu corners, normals, UVs and colours per point\n", side * side,
                arrays.mCorners.size());

    // Writing: the whole file through the writer, beside the arrays alone.
    bool written = true;
    const double write = TimeWrite(manager, scene, path, written);
    const double rawWrite = bench::MedianOf5([&] {
        FILE* file = std::fopen(raw.c_str(), "wb");
        WriteRaw(file, arrays.mPoints);
        WriteRaw(file, arrays.mCorners);
        WriteRaw(file, arrays.mNormals);
        WriteRaw(file, arrays.mUVs);
        WriteRaw(file, arrays.mColors);
        std::fclose(file);
    });
    bench::Report("write binary (ns per point)", write, "fwrite of the arrays", rawWrite, points, 1e9, "ns");

    // Reading: into a new scene each time, beside the arrays alone.
    int readPoints = 0;
    const double readTime = TimeRead(manager, path, readPoints);
    const bool read = readPoints == side * side;
    // The raw read into arrays read before, and into arrays just taken (a
    // reader fills memory it has just taken).
    MeshArrays back;
    ReadRawArrays(raw, arrays, back);
    const double rawRead = bench::MedianOf5([&] { ReadRawArrays(raw, arrays, back); });
    bench::Report("read binary (ns per point)", readTime, "fread of the arrays", rawRead, points, 1e9, "ns");
    const double rawReadNew = bench::MedianOf5([&] {
        MeshArrays fresh;
        ReadRawArrays(raw, arrays, fresh);
    });
    bench::Report("read binary (ns per point)", readTime, "fread into new arrays", rawReadNew, points, 1e9, "ns");

    // Linear in the size: a grid of a quarter of the points, read the same
    // way, costs the same per point.
    if (argc <= 1) {
        const int smallSide = side / 2;
        VQmtScene* small = VQmtScene::Create(manager, "Small");
        MeshArrays smallArrays;
        BuildGrid(small, smallSide, smallArrays);
        const std::string smallPath = folder + "/small.qmt";
        bool smallWritten = true;
        TimeWrite(manager, small, smallPath, smallWritten);
        int smallPoints = 0;
        const double smallRead = TimeRead(manager, smallPath, smallPoints);
        small->Destroy();
        std::remove(smallPath.c_str());
        const double perPoint = readTime / points * 1e9;
        const double smallPerPoint = smallRead / (static_cast<double>(smallSide) * smallSide) * 1e9;
        std::printf("%-52s %12.3f ns  | %-28s %12.3f ns  | x%.2f\n", "read binary, full grid (ns per point)", perPoint,
                    "a quarter of the points", smallPerPoint, smallPerPoint > 0.0 ? perPoint / smallPerPoint : 0.0);
        if (!smallWritten || smallPoints != smallSide * smallSide)
            std::fprintf(stderr, "the quarter-size mesh did not make the round trip\n");
    }
    std::FILE* sizes = std::fopen(path.c_str(), "rb");
    long fileSize = 0;
    if (sizes != nullptr) {
        std::fseek(sizes, 0, SEEK_END);
        fileSize = std::ftell(sizes);
        std::fclose(sizes);
    }
    std::printf("file %ld bytes; raw arrays %zu bytes; points read back %d\n", fileSize,
                (arrays.mPoints.size() + arrays.mNormals.size() + arrays.mUVs.size() + arrays.mColors.size()) *
                        sizeof(double) +
                    arrays.mCorners.size() * sizeof(int),
                readPoints);

    std::remove(path.c_str());
    std::remove(raw.c_str());
    rmdir(folder.c_str());
    scene->Destroy();
    manager->Destroy();
    if (!written || !read || readPoints != side * side) {
        std::fprintf(stderr, "the mesh did not make the round trip\n");
        return 1;
    }
    return 0;
}
