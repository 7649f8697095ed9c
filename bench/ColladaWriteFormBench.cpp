// Writes a grid mesh of quads with normals and texture coordinates with the
// Collada writer (one polylist per material: a corner count list and one
// index list) and reads it back, beside the same document with one <p>
// element per face in a "polygons" element, the form the writer used to
// write: the size of each file and the CPU time of reading each into a
// scene. The grid sides are the arguments (default 100 and 316, that is
// 10,000 and 100,000 quads; 1000 gives the 1M-quad mesh).

#include "BenchClock.h"
#include "BenchGridMesh.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

namespace {
const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// The benchmarks' grid of side x side quads, with a normal and a texture
// coordinate per point.
void BuildGrid(VQmtScene* scene, int side)
{
    VQmtMesh* mesh = bench::BuildGridMesh(scene, side);
    const int points = side + 1;
    mesh->InitNormals(points * points);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    if (mesh->GetNormals(&normals) && normals != nullptr)
        for (int i = 0; i < points * points; ++i)
            normals->SetAt(i, VQmtVector4(0.0, 0.1 * (i % 10), 1.0, 0.0));
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int y = 0; y < points; ++y)
        for (int x = 0; x < points; ++x)
            uvs->GetDirectArray().Add(VQmtVector2(x / double(side), y / double(side)));
    mesh->GetLayer(0)->SetUVs(uvs);
}

bool Write(VQmtSdkManager* manager, VQmtScene* scene, const std::string& path)
{
    VQmtWriterCollada writer(*manager);
    if (!writer.FileCreate(path.c_str()))
        return false;
    VQmtStreamOptions* options = writer.GetWriteOptions();
    const bool written = writer.Write(scene, options);
    options->Destroy();
    writer.FileClose();
    return written;
}

// The document with every polylist turned into a polygons element of one
// <p> per face.
bool WriteOneElementPerFace(const std::string& from, const std::string& to)
{
    xmlDoc* document = xmlReadFile(from.c_str(), nullptr, XML_PARSE_HUGE | XML_PARSE_NOBLANKS);
    if (document == nullptr)
        return false;
    std::vector<xmlNode*> lists;
    std::vector<xmlNode*> stack = {xmlDocGetRootElement(document)};
    while (!stack.empty()) {
        xmlNode* node = stack.back();
        stack.pop_back();
        for (xmlNode* child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                stack.push_back(child);
        if (xmlStrcmp(node->name, X("polylist")) == 0)
            lists.push_back(node);
    }
    for (xmlNode* list : lists) {
        xmlNode* vcount = nullptr;
        xmlNode* p = nullptr;
        int inputs = 0;
        for (xmlNode* child = list->children; child != nullptr; child = child->next) {
            if (xmlStrcmp(child->name, X("vcount")) == 0)
                vcount = child;
            else if (xmlStrcmp(child->name, X("p")) == 0)
                p = child;
            else if (xmlStrcmp(child->name, X("input")) == 0)
                ++inputs;
        }
        if (vcount == nullptr || p == nullptr || inputs == 0)
            continue;
        xmlChar* counts = xmlNodeGetContent(vcount);
        xmlChar* indices = xmlNodeGetContent(p);
        std::istringstream countText(reinterpret_cast<const char*>(counts));
        std::istringstream indexText(reinterpret_cast<const char*>(indices));
        xmlFree(counts);
        xmlFree(indices);
        xmlUnlinkNode(vcount);
        xmlFreeNode(vcount);
        xmlUnlinkNode(p);
        xmlFreeNode(p);
        xmlNodeSetName(list, X("polygons"));
        std::string face;
        for (int count; countText >> count;) {
            face.clear();
            for (int i = 0; i < count * inputs; ++i) {
                std::string index;
                indexText >> index;
                face += (i == 0 ? "" : " ") + index;
            }
            xmlNewTextChild(list, nullptr, X("p"), X(face.c_str()));
        }
    }
    const bool saved = xmlSaveFormatFileEnc(to.c_str(), document, "utf-8", 1) >= 0;
    xmlFreeDoc(document);
    return saved;
}

// The CPU time of reading the file into a fresh scene; false in ok when the read fails.
double ReadSeconds(VQmtSdkManager* manager, const std::string& path, bool& ok)
{
    VQmtScene* scene = VQmtScene::Create(manager, "Read");
    VQmtReaderCollada reader(*manager);
    const double start = bench::CpuSeconds();
    if (reader.FileOpen(path.c_str())) {
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        ok = reader.Read(scene, options) && ok;
        options->Destroy();
        reader.FileClose();
    } else {
        ok = false;
    }
    const double seconds = bench::CpuSeconds() - start;
    scene->Destroy();
    return seconds;
}

double Megabytes(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) / 1e6 : 0.0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sides;
    for (int i = 1; i < argc; ++i)
        if (const int side = std::atoi(argv[i]); side > 0 && side <= 2000)
            sides.push_back(side);
    if (sides.empty())
        sides = {100, 316};
    char pattern[] = "/tmp/daewritebenchXXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const std::string lists = folder + "/polylist.dae", faces = folder + "/faces.dae";
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;
    std::printf("Collada grid of quads with normals and UVs: the polylist the writer writes beside one <p> per face "
                "(CPU seconds, one run each)\n");
    for (int side : sides) {
        VQmtScene* scene = VQmtScene::Create(manager, "Grid");
        BuildGrid(scene, side);
        const double start = bench::CpuSeconds();
        ok = Write(manager, scene, lists) && ok;
        const double write = bench::CpuSeconds() - start;
        scene->Destroy();
        ok = WriteOneElementPerFace(lists, faces) && ok;
        const double listRead = ReadSeconds(manager, lists, ok);
        const double faceRead = ReadSeconds(manager, faces, ok);
        std::printf("%d quads: write %.3f s\n", side * side, write);
        std::printf("  %-44s %10.1f MB | %-22s %10.1f MB | x%.2f\n", "file size, polylist", Megabytes(lists),
                    "one <p> per face", Megabytes(faces), Megabytes(lists) / Megabytes(faces));
        bench::Report("  read back, polylist", listRead, "one <p> per face", faceRead, 1.0, 1.0, "s");
    }
    if (!ok)
        std::printf("a write or read FAILED\n");
    manager->Destroy();
    std::remove(lists.c_str());
    std::remove(faces.c_str());
    rmdir(folder.c_str());
    return ok ? 0 : 1;
}
