// Writes a scene of 10,000 nodes (a few levels deep) and one mesh of one
// million corners (a grid of quads) with the version-6 writer, binary and
// ASCII, and beside each a plain fwrite of the same arrays (the mesh's
// points and corner indices, and every node's property values as doubles)
// into a file of the same folder. The goal for binary files is at least
// half the raw speed. As the writer puts a complete file in place of the
// target (a temporary file beside it, flushed to disk and renamed), a
// second baseline writes the same arrays with that durability: fwrite into
// a temporary file, fsync, rename, fsync of the folder. Each written file is then read back into a new scene
// with the version-6 reader, beside a plain fread of the whole file.
// A second scene holds one node and a mesh of a million points alone, so
// that its figure is that of the geometry records and the field stream.
// The 10,000-node scene is also written and read with the version-7 writer
// and reader in the same run, beside the version-6 figures and the raw
// baselines (the version-7 reader beside a fread of its own file); as the
// version-7 files hold no geometry records yet, a third run compares both
// versions on the nodes alone.
// The enciphered form is written too, its time also given beside the binary
// writer's.
// Last, nodes alone at 10,000 and 100,000 nodes are read back with both
// versions' binary readers and the version-6 ASCII reader, each version-6
// figure a node beside version 7 binary's (the goal: at most twice its
// cost, the same at both sizes): the first read in fresh processes that
// read their file once, and the best of the reads in the bench's process.
// An argument "binary", "ascii" or "encrypted" runs that mode alone; a second argument
// "nodes" runs the nodes-alone scene only (version 6 beside version 7), and
// "pernode N" (after "binary") only the reads of N nodes a node's cost.
//
// Freed memory stays with the bench's process between its reads, as in the
// version-7 node bench: a read that gets its pages back from the system
// pays a fault on each page it touches first, which would blur the figures.
// A fresh child (started with "--fresh-child qmt6|qmt7 PATH") keeps the
// allocator as a user's process has it.

#include "BenchClock.h"
#include "BenchFirstRead.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

namespace {

const int kNodeCount = 10000;
// The meshes: 1,000,000 quads, 1,002,001 points, 4,000,000 corners; the
// first scene holds one beside the nodes, the second one alone with layers.
const int kQuadsPerSide = 1000;

long FileSize(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

VQmtMesh* BuildGrid(VQmtScene* scene, int quadsPerSide)
{
    VQmtMesh* mesh = VQmtMesh::Create(scene, "grid");
    const int side = quadsPerSide + 1;
    mesh->InitControlPoints(side * side);
    for (int i = 0; i < side * side; ++i) {
        VQmtVector4 position(i % side, i / side, 0.001 * static_cast<double>((i * 7919LL) % 13));
        mesh->SetControlPointAt(position, i);
    }
    for (int y = 0; y < quadsPerSide; ++y) {
        for (int x = 0; x < quadsPerSide; ++x) {
            mesh->BeginPolygon();
            mesh->AddPolygon(y * side + x);
            mesh->AddPolygon(y * side + x + 1);
            mesh->AddPolygon((y + 1) * side + x + 1);
            mesh->AddPolygon((y + 1) * side + x);
            mesh->EndPolygon();
        }
    }
    return mesh;
}

// Normals by point, two UV sets (one direct by point, one indexed by
// corner) and two materials by polygon on the node's mesh; the same
// numbers go into the baseline's arrays.
void AddLayers(VQmtScene* scene, VQmtNode* node, VQmtMesh* mesh, std::vector<double>& rawValues,
               std::vector<int>& rawIndices)
{
    using E = VQmtLayerElement;
    if (mesh->GetLayerCount() < 1)
        mesh->CreateLayer();
    VQmtLayer* layer = mesh->GetLayer(0);
    const int points = mesh->GetControlPointsCount();
    VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "normals");
    normals->SetMappingMode(E::eByVertice);
    normals->SetReferenceMode(E::eDirect);
    VQmtLayerElementUV* plain = VQmtLayerElementUV::Create(mesh, "plain");
    plain->SetMappingMode(E::eByVertice);
    plain->SetReferenceMode(E::eDirect);
    for (int i = 0; i < points; ++i) {
        const VQmtVector4 point = mesh->GetControlPoints()[i];
        const VQmtVector4 normal(0.0, 0.0, 1.0, 0.0);
        normals->GetDirectArray().Add(normal);
        plain->GetDirectArray().Add(VQmtVector2(point[0] * 0.001, point[1] * 0.001));
        rawValues.insert(rawValues.end(), {normal[0], normal[1], normal[2], point[0] * 0.001, point[1] * 0.001});
    }
    layer->SetNormals(normals);
    layer->SetUVs(plain);
    if (mesh->GetLayerCount() < 2)
        mesh->CreateLayer();
    VQmtLayerElementUV* tiles = VQmtLayerElementUV::Create(mesh, "tiles");
    tiles->SetMappingMode(E::eByPolygonVertex);
    tiles->SetReferenceMode(E::eIndexToDirect);
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        tiles->GetDirectArray().Add(VQmtVector2(corner[0], corner[1]));
        rawValues.insert(rawValues.end(), {corner[0], corner[1]});
    }
    const int cornerCount = mesh->GetPolygonVertexCount();
    for (int c = 0; c < cornerCount; ++c) {
        tiles->GetIndexArray().Add(c % 4);
        rawIndices.push_back(c % 4);
    }
    mesh->GetLayer(1)->SetUVs(tiles);
    node->AddMaterial(VQmtSurfaceLambert::Create(scene, "red"));
    node->AddMaterial(VQmtSurfaceLambert::Create(scene, "blue"));
    VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
    materials->SetMappingMode(E::eByPolygon);
    materials->SetReferenceMode(E::eIndexToDirect);
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        materials->GetIndexArray().Add(p % 2);
        rawIndices.push_back(p % 2);
    }
    layer->SetMaterials(materials);
}

// The mesh's arrays and the nodes' property values, each array written by
// one fwrite.
void WriteArrays(FILE* file, VQmtMesh* mesh, const std::vector<double>& nodeValues, const std::vector<int>& indices)
{
    if (mesh != nullptr) {
        std::fwrite(mesh->GetControlPoints(), sizeof(VQmtVector4),
                    static_cast<size_t>(mesh->GetControlPointsCount()), file);
        std::fwrite(mesh->GetPolygonVertices(), sizeof(int), static_cast<size_t>(mesh->GetPolygonVertexCount()),
                    file);
    }
    std::fwrite(nodeValues.data(), sizeof(double), nodeValues.size(), file);
    std::fwrite(indices.data(), sizeof(int), indices.size(), file);
}

// The baseline: the arrays into the file.
double RawWrite(const std::string& path, VQmtMesh* mesh, const std::vector<double>& nodeValues,
                const std::vector<int>& indices)
{
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0.0;
    WriteArrays(file, mesh, nodeValues, indices);
    std::fclose(file);
    return bench::MillisecondsSince(start);
}

// The baseline with the writer's durability: the same arrays into a
// temporary file beside the target, flushed to disk, renamed over the
// target, and the folder's entry flushed.
double RawWriteDurable(const std::string& path, VQmtMesh* mesh, const std::vector<double>& nodeValues,
                       const std::vector<int>& indices)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return 0.0;
    WriteArrays(file, mesh, nodeValues, indices);
    const bool synced = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    std::fclose(file);
    if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0)
        return 0.0;
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return bench::MillisecondsSince(start);
}

template <class Writer>
double WriterWrite(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path,
                   typename Writer::EExportMode mode)
{
    const auto start = std::chrono::steady_clock::now();
    Writer writer(*manager, nullptr);
    writer.SetExportMode(mode);
    if (!writer.FileCreate(path.c_str()))
        return 0.0;
    VQmtStreamOptions* options = writer.GetWriteOptions();
    if (!writer.Write(scene, options))
        std::printf("write failed: %s\n", writer.GetLastErrorString());
    writer.FileClose();
    options->Destroy();
    return bench::MillisecondsSince(start);
}

// The baseline of a read: the whole file by one fread.
double RawRead(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0.0;
    std::vector<char> bytes(static_cast<size_t>(FileSize(path)));
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const double elapsed = bench::MillisecondsSince(start);
    return read == bytes.size() ? elapsed : 0.0;
}

template <class Reader>
bool ReaderReadInto(VQmtSdkManager* manager, const std::string& path, VQmtScene* target)
{
    Reader reader(*manager, nullptr);
    bool ok = false;
    if (reader.FileOpen(path.c_str())) {
        VQmtStreamOptions* options = reader.GetReadOptions(true);
        ok = options != nullptr && reader.Read(target, options);
        if (!ok)
            std::printf("read failed: %s\n", reader.GetLastErrorString());
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
    } else {
        std::printf("cannot open %s: %s\n", path.c_str(), reader.GetLastErrorString());
    }
    return ok;
}

template <class Reader>
double ReaderRead(VQmtSdkManager* manager, const std::string& path)
{
    VQmtScene* target = VQmtScene::Create(manager, "read");
    const auto start = std::chrono::steady_clock::now();
    ReaderReadInto<Reader>(manager, path, target);
    const double elapsed = bench::MillisecondsSince(start);
    target->Destroy();
    return elapsed;
}

struct Mode
{
    const char* mName;
    VQmtWriterQmt6::EExportMode mMode;
    VQmtWriterQmt7::EExportMode mModeV7;
};
const Mode kModes[] = {{"binary", VQmtWriterQmt6::eBINARY, VQmtWriterQmt7::eBINARY},
                       {"ascii", VQmtWriterQmt6::eASCII, VQmtWriterQmt7::eASCII},
                       {"encrypted", VQmtWriterQmt6::eENCRYPTED, VQmtWriterQmt7::eENCRYPTED}};

// The version-7 writer and reader on the scene in one mode, best of the
// runs: the writer beside the same raw fwrite as version 6, the reader
// beside a plain fread of the version-7 file.
void RunVersion7(VQmtSdkManager* manager, VQmtScene* scene, const Mode& mode, const std::string& folder,
                 const std::string& raw, double baseline, int repeats)
{
    const std::string path = folder + "/scene7_" + mode.mName + ".qmt";
    double writing = 0.0;
    double reading = 0.0;
    double rawReading = 0.0;
    for (int run = 0; run < repeats; ++run) {
        const double written = WriterWrite<VQmtWriterQmt7>(manager, scene, path, mode.mModeV7);
        writing = run == 0 ? written : std::min(writing, written);
    }
    for (int run = 0; run < repeats; ++run) {
        const double read = ReaderRead<VQmtReaderQmt7>(manager, path);
        const double rawRead = RawRead(path);
        reading = run == 0 ? read : std::min(reading, read);
        rawReading = run == 0 ? rawRead : std::min(rawReading, rawRead);
    }
    std::printf("%-9s v7 writer %6.1f ms (%ld bytes)   raw fwrite %8.1f ms (%ld bytes)   speed ratio %5.2f\n",
                mode.mName, writing, FileSize(path), baseline, FileSize(raw), writing > 0 ? baseline / writing : 0.0);
    std::printf("%-9s v7 reader %6.1f ms                  raw fread  %8.1f ms                  speed ratio %5.2f\n",
                mode.mName, reading, rawReading, reading > 0 ? rawReading / reading : 0.0);
    std::remove(path.c_str());
}

// Writes and reads the scene in each mode (or the one asked for), each
// beside its baseline; with repeats above 1 each figure is the best of
// that many runs, the baseline's too.
void RunModes(VQmtSdkManager* manager, VQmtScene* scene, VQmtMesh* mesh, const std::vector<double>& nodeValues,
              const std::vector<int>& indices, const std::string& folder, const std::string& only, int repeats,
              bool withVersion7 = false)
{
    const std::string raw = folder + "/raw.bin";
    // The binary writer's time, beside which the enciphered writer's cost
    // is given.
    double binary = 0.0;
    for (const Mode& mode : kModes) {
        if (!only.empty() && only != mode.mName)
            continue;
        const std::string path = folder + "/scene_" + mode.mName + ".qmt";
        double library = 0.0;
        double baseline = 0.0;
        double durable = 0.0;
        for (int run = 0; run < repeats; ++run) {
            const double written = WriterWrite<VQmtWriterQmt6>(manager, scene, path, mode.mMode);
            const double rawWritten = RawWrite(raw, mesh, nodeValues, indices);
            const double durableWritten = RawWriteDurable(raw, mesh, nodeValues, indices);
            library = run == 0 ? written : std::min(library, written);
            baseline = run == 0 ? rawWritten : std::min(baseline, rawWritten);
            durable = run == 0 ? durableWritten : std::min(durable, durableWritten);
        }
        std::printf("%-9s writer %9.1f ms (%ld bytes)   raw fwrite %8.1f ms (%ld bytes)   speed ratio %5.2f\n",
                    mode.mName, library, FileSize(path), baseline, FileSize(raw),
                    library > 0 ? baseline / library : 0.0);
        std::printf("%-9s writer %9.1f ms                  fwrite+fsync+rename %8.1f ms     speed ratio %5.2f\n",
                    mode.mName, library, durable, library > 0 ? durable / library : 0.0);
        if (mode.mMode == VQmtWriterQmt6::eBINARY)
            binary = library;
        else if (mode.mMode == VQmtWriterQmt6::eENCRYPTED && binary > 0)
            std::printf("%-9s writer %9.1f ms                  binary writer %8.1f ms           cost %5.2fx\n",
                        mode.mName, library, binary, library / binary);
        double reading = 0.0;
        double rawReading = 0.0;
        for (int run = 0; run < repeats; ++run) {
            const double read = ReaderRead<VQmtReaderQmt6>(manager, path);
            const double rawRead = RawRead(path);
            reading = run == 0 ? read : std::min(reading, read);
            rawReading = run == 0 ? rawRead : std::min(rawReading, rawRead);
        }
        std::printf("%-9s reader %9.1f ms                  raw fread  %8.1f ms                  speed ratio %5.2f\n",
                    mode.mName, reading, rawReading, reading > 0 ? rawReading / reading : 0.0);
        std::remove(path.c_str());
        if (withVersion7)
            RunVersion7(manager, scene, mode, folder, raw, baseline, repeats);
    }
    std::remove(raw.c_str());
}

// A fresh child of the bench ("qmt6|qmt7 PATH"): reads the file once, as
// a user's converter does, and prints the read's CPU time.
int ChildMain(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string version = argv[2];
    const std::string path = argv[3];
    if (version != "qmt6" && version != "qmt7")
        return 2;
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtScene* target = VQmtScene::Create(manager, "read");
    const int status = bench::FreshChildMain(
        [&] {
            return version == "qmt6" ? ReaderReadInto<VQmtReaderQmt6>(manager, path, target)
                                     : ReaderReadInto<VQmtReaderQmt7>(manager, path, target);
        },
        true);
    target->Destroy();
    manager->Destroy();
    return status;
}

// The first read of a file in fresh processes, `rounds` of them taking
// turns across the files (no child follows one of its own file): the CPU
// seconds of each child's read, in the order of `files`; empty when a
// child failed.
std::vector<std::vector<double>> FirstReads(const std::vector<std::pair<const char*, std::string>>& files,
                                            int rounds)
{
    std::vector<bench::Reps> reps(files.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t f = 0; f < files.size(); ++f) {
            if (!bench::AddFreshChild({files[f].first, files[f].second}, reps[f]))
                return {};
        }
    }
    std::vector<std::vector<double>> firsts;
    for (const bench::Reps& rep : reps)
        firsts.push_back(rep.first);
    return firsts;
}

// The cost of a node's records read back, at a scene size: nodes alone (a
// few levels deep, as above), written once by each version in binary and by
// version 6 in ASCII too, and read back; each version-6 figure a node beside
// version 7 binary's in the same run. Two figures of each file: its first
// read in a fresh process that reads it once (what a user's one read meets,
// memory taken from the system included), like with like against version
// 7's first read in a process of its own; and the best of the reads in
// this process.
void RunNodesPerNode(VQmtSdkManager* manager, int count, const std::string& folder, int repeats)
{
    VQmtScene* scene = VQmtScene::Create(manager, "nodes");
    std::vector<VQmtNode*> nodes;
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("node" + std::to_string(i)).c_str());
        VQmtNode* parent = i < 10 ? scene->GetRootNode() : nodes[static_cast<size_t>(i / 10)];
        parent->AddChild(node);
        nodes.push_back(node);
    }
    const std::string path6 = folder + "/nodes6.qmt";
    const std::string path6Ascii = folder + "/nodes6_ascii.qmt";
    const std::string path7 = folder + "/nodes7.qmt";
    WriterWrite<VQmtWriterQmt6>(manager, scene, path6, VQmtWriterQmt6::eBINARY);
    WriterWrite<VQmtWriterQmt6>(manager, scene, path6Ascii, VQmtWriterQmt6::eASCII);
    WriterWrite<VQmtWriterQmt7>(manager, scene, path7, VQmtWriterQmt7::eBINARY);
    scene->Destroy();
    const int rounds = std::max(3, repeats);
    const std::vector<std::vector<double>> firsts =
        FirstReads({{"qmt6", path6}, {"qmt6", path6Ascii}, {"qmt7", path7}}, rounds);
    if (firsts.empty())
        std::printf("%6d nodes  a fresh process's read FAILED\n", count);
    double read6 = 0.0;
    double read6Ascii = 0.0;
    double read7 = 0.0;
    for (int run = 0; run < repeats; ++run) {
        const double six = ReaderRead<VQmtReaderQmt6>(manager, path6);
        const double sixAscii = ReaderRead<VQmtReaderQmt6>(manager, path6Ascii);
        const double seven = ReaderRead<VQmtReaderQmt7>(manager, path7);
        read6 = run == 0 ? six : std::min(read6, six);
        read6Ascii = run == 0 ? sixAscii : std::min(read6Ascii, sixAscii);
        read7 = run == 0 ? seven : std::min(read7, seven);
    }
    const auto medianMs = [&](size_t file) { return firsts.empty() ? 0.0 : bench::Median(firsts[file]) * 1e3; };
    const struct
    {
        const char* mForm;
        double mRead;
        double mFirst;
        const std::string& mPath;
    } forms[] = {{"binary", read6, medianMs(0), path6}, {"ascii ", read6Ascii, medianMs(1), path6Ascii}};
    std::printf("%6d nodes  first run: one read in a fresh process, CPU time, median of %d processes taking turns; "
                "best: best of %d reads in this process\n",
                count, rounds, repeats);
    const struct
    {
        const char* mRun;
        bool mFirst;
    } runs[] = {{"first run", true}, {"best     ", false}};
    for (const auto& run : runs) {
        if (run.mFirst && firsts.empty())
            continue;
        const double seven = run.mFirst ? medianMs(2) : read7;
        const double perNode7 = seven * 1000.0 / count;
        for (const auto& form : forms) {
            const double six = run.mFirst ? form.mFirst : form.mRead;
            const double perNode6 = six * 1000.0 / count;
            std::printf("%6d nodes  %s  v6 %s reader %8.1f ms (%5.1f us a node, %ld bytes)   v7 binary reader "
                        "%7.1f ms (%5.1f us a node)   cost %5.2fx (goal at most 2)\n",
                        count, run.mRun, form.mForm, six, perNode6, FileSize(form.mPath), seven, perNode7,
                        perNode7 > 0 ? perNode6 / perNode7 : 0.0);
        }
    }
    std::remove(path6.c_str());
    std::remove(path6Ascii.c_str());
    std::remove(path7.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh child reads with the allocator as a user's process has it.
    if (bench::IsFreshChild(argc, argv))
        return ChildMain(argc, argv);
    const std::string only = argc > 1 ? argv[1] : "";
    const bool nodesOnly = argc > 2 && std::string(argv[2]) == "nodes";
    const int perNodeOnly = argc > 3 && std::string(argv[2]) == "pernode" ? std::atoi(argv[3]) : 0;
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The files go into TMPDIR when it is set (the 100,000-node file alone
    // takes half a gigabyte).
    const char* tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qmt6benchXXXXXX";
    std::vector<char> folderTemplate(pattern.begin(), pattern.end());
    folderTemplate.push_back('\0');
    if (mkdtemp(folderTemplate.data()) == nullptr)
        return 1;
    const std::string folder = folderTemplate.data();

    VQmtSdkManager* manager = VQmtSdkManager::Create();
    if (perNodeOnly > 0) {
        RunNodesPerNode(manager, perNodeOnly, folder, 5);
        rmdir(folder.c_str());
        manager->Destroy();
        return 0;
    }
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    std::vector<VQmtNode*> nodes;
    for (int i = 0; i < kNodeCount; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("node" + std::to_string(i)).c_str());
        VQmtNode* parent = i < 10 ? scene->GetRootNode() : nodes[static_cast<size_t>(i / 10)];
        parent->AddChild(node);
        nodes.push_back(node);
    }
    VQmtMesh* mesh = BuildGrid(scene, kQuadsPerSide);
    nodes[0]->SetNodeAttribute(mesh);

    // The node values the writer writes, gathered as doubles.
    std::vector<double> nodeValues;
    for (VQmtNode* node : nodes) {
        for (VQmtPropertyHandle p = node->GetRootProperty().GetPropertyHandle().GetFirstDescendent(); p.Valid();
             p = node->GetRootProperty().GetPropertyHandle().GetNextDescendent(p)) {
            double values[16] = {};
            VQmtProperty(p).Get(values, p.GetType());
            nodeValues.insert(nodeValues.end(), values, values + 3);
        }
    }

    std::printf("scene: %d nodes, mesh of %d points and %d corners\n", kNodeCount, mesh->GetControlPointsCount(),
                mesh->GetPolygonVertexCount());
    if (!nodesOnly)
        RunModes(manager, scene, mesh, nodeValues, std::vector<int>(), folder, only, 3, true);
    // The nodes alone, where both versions write everything the scene holds.
    nodes[0]->RemoveNodeAttribute(mesh);
    mesh->Destroy();
    std::printf("scene: %d nodes alone, version 6 and version 7\n", kNodeCount);
    RunModes(manager, scene, nullptr, nodeValues, std::vector<int>(), folder, only, 3, true);
    scene->Destroy();
    // A node's reading cost at ten times the size: linear when the figures
    // a node stay.
    if (only.empty() || only == "binary") {
        std::printf("nodes alone, read back, a node's cost at two sizes\n");
        RunNodesPerNode(manager, kNodeCount, folder, 3);
        RunNodesPerNode(manager, 10 * kNodeCount, folder, 1);
    }
    if (nodesOnly) {
        rmdir(folder.c_str());
        manager->Destroy();
        return 0;
    }

    // The mesh alone, so that the figure is that of the geometry records.
    VQmtScene* large = VQmtScene::Create(manager, "large");
    VQmtNode* holder = VQmtNode::Create(large, "holder");
    large->GetRootNode()->AddChild(holder);
    VQmtMesh* largeMesh = BuildGrid(large, kQuadsPerSide);
    holder->SetNodeAttribute(largeMesh);
    std::vector<double> layerValues;
    std::vector<int> layerIndices;
    AddLayers(large, holder, largeMesh, layerValues, layerIndices);
    std::printf("scene: 1 node, mesh of %d points and %d corners, normals, two UV sets, two materials by polygon\n",
                largeMesh->GetControlPointsCount(), largeMesh->GetPolygonVertexCount());
    RunModes(manager, large, largeMesh, layerValues, layerIndices, folder, only, 5);
    large->Destroy();
    rmdir(folder.c_str());
    manager->Destroy();
    return 0;
}
