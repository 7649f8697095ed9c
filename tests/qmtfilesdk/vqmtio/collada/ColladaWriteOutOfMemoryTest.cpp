// libxml2 running out of memory while the Collada writer builds or saves
// its document. libxml2's output buffer drops every write after a grow that
// failed, and its save calls do not always say so: a document is written
// whole, or the write fails with "out of memory" and the old file stays as
// it was. The parse of a document, running out of memory, gives its whole
// tree or none.

#include "ColladaFixture.h"
#include "base/core/QmtSdkMemory.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <fcntl.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// libxml2's allocator with one allocation failing, the n-th one counted
// from Arm (0: none fails, the calls are only counted).
class FailingXmlMemory
{
public:
    FailingXmlMemory()
    {
        xmlMemGet(&sFree, &sMalloc, &sRealloc, &sStrdup);
        xmlMemSetup(sFree, Malloc, Realloc, Strdup);
        // libxml2 tells of each failure on stderr; the tests look at the results.
        xmlSetGenericErrorFunc(nullptr, Quiet);
    }
    ~FailingXmlMemory()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xmlMemSetup(sFree, sMalloc, sRealloc, sStrdup);
    }

    static void Arm(long failing)
    {
        sCount = 0;
        sFailing = failing;
        sArmed = true;
    }
    // The allocations since Arm.
    static long Disarm()
    {
        sArmed = false;
        return sCount;
    }

private:
    static void Quiet(void*, const char*, ...) {}
    static bool Fails()
    {
        if (!sArmed)
            return false;
        return ++sCount == sFailing;
    }
    static void* Malloc(size_t size) { return Fails() ? nullptr : sMalloc(size); }
    static void* Realloc(void* pointer, size_t size) { return Fails() ? nullptr : sRealloc(pointer, size); }
    static char* Strdup(const char* text) { return Fails() ? nullptr : sStrdup(text); }

    static inline xmlFreeFunc sFree = nullptr;
    static inline xmlMallocFunc sMalloc = nullptr;
    static inline xmlReallocFunc sRealloc = nullptr;
    static inline xmlStrdupFunc sStrdup = nullptr;
    static inline long sCount = 0;
    static inline long sFailing = 0;
    static inline bool sArmed = false;
};

// The points of a run of count allocations at which one fails: every one
// of a short run, else a spread that takes in the first and the last.
std::vector<long> Points(long count, long points = 64)
{
    std::vector<long> chosen;
    for (long i = 0; i < points && count > 0; ++i) {
        const long at = 1 + i * (count - 1) / (points - 1);
        if (chosen.empty() || chosen.back() != at)
            chosen.push_back(at);
    }
    return chosen;
}

// A grid mesh of n by n quads with UVs and a material: texts long enough
// that libxml2's output buffer grows while it saves them.
void BuildGrid(VQmtScene* scene, int n)
{
    VQmtNode* node = VQmtNode::Create(scene, "grid");
    scene->GetRootNode()->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    const int side = n + 1;
    mesh->InitControlPoints(side * side);
    for (int i = 0; i < side * side; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i % side * 0.125, i / side * 0.375, 0.0, 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(VQmtLayerElement::eByVertice);
    uvs->SetReferenceMode(VQmtLayerElement::eDirect);
    for (int i = 0; i < side * side; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % side / double(n), i / side / double(n)));
    mesh->GetLayer(0)->SetUVs(uvs);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            mesh->BeginPolygon(-1);
            for (int corner : {y * side + x, y * side + x + 1, (y + 1) * side + x + 1, (y + 1) * side + x})
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
    mesh->InitMaterialIndices(VQmtLayerElement::eAllSame);
    mesh->AM(VQmtSurfacePhong::Create(scene, "paint"), 0, node);
}

class ColladaWriteOutOfMemory : public ColladaFixture
{
protected:

    // Writes the scene through the writer, the failing allocation armed
    // around its write; false with the writer's error in error.
    bool Write(const std::string& path, long failing, long* count = nullptr)
    {
        VQmtWriterCollada writer(*manager);
        error.clear();
        if (!writer.FileCreate(path.c_str())) {
            error = writer.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        FailingXmlMemory::Arm(failing);
        const bool written = writer.Write(scene, options);
        const long made = FailingXmlMemory::Disarm();
        if (count != nullptr)
            *count = made;
        if (!written)
            error = writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        return written;
    }

    FailingXmlMemory memory;
};

} // namespace

// The save alone: a failed allocation at any point of it never gives a
// document cut short as written.
TEST_F(ColladaWriteOutOfMemory, ASaveThatRunsOutOfMemoryNeverWritesACutDocument)
{
    xmlDoc* document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("COLLADA"));
    xmlDocSetRootElement(document, root);
    std::string numbers;
    for (int i = 0; i < 20000; ++i)
        numbers += std::to_string(i * 7 % 1000) + ".125000 ";
    for (int i = 0; i < 8; ++i)
        xmlNewTextChild(root, nullptr, reinterpret_cast<const xmlChar*>("float_array"),
                        reinterpret_cast<const xmlChar*>(numbers.c_str()));

    auto save = [&](const std::string& path, long failing, long* count) {
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int error = 0;
        FailingXmlMemory::Arm(failing);
        const DAE_WriteResult result = DAE_WriteDocument(document, descriptor, &error);
        const long made = FailingXmlMemory::Disarm();
        if (count != nullptr)
            *count = made;
        close(descriptor);
        return result;
    };
    long count = 0;
    ASSERT_EQ(save(folder + "/whole.dae", 0, &count), eDAE_WriteDone);
    const std::string whole = Get(folder + "/whole.dae");
    ASSERT_NE(whole.find("</COLLADA>"), std::string::npos);
    ASSERT_GT(count, 0);

    int outOfMemory = 0;
    for (long at : Points(count, count)) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        const unsigned long failuresBefore = QmtSdkAllocationFailures();
        const DAE_WriteResult result = save(folder + "/try.dae", at, nullptr);
        if (result == eDAE_WriteDone) {
            EXPECT_TRUE(Get(folder + "/try.dae") == whole) << "a document cut short, written as whole";
            continue;
        }
        EXPECT_EQ(result, eDAE_WriteOutOfMemory);
        EXPECT_NE(QmtSdkAllocationFailures(), failuresBefore);
        ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0);
    xmlFreeDoc(document);
}

// The whole write: an allocation of libxml2 that fails while the tree is
// built or saved fails the write with "out of memory" and leaves the old
// file byte for byte; a write that goes through is the whole document.
TEST_F(ColladaWriteOutOfMemory, AWriteThatRunsOutOfMemoryFailsAndKeepsTheOldFile)
{
    BuildGrid(scene, 40);
    long count = 0;
    ASSERT_TRUE(Write(folder + "/whole.dae", 0, &count)) << error;
    const std::string whole = Get(folder + "/whole.dae");
    const std::string old = "<old file/>\n";
    // Points spread over the run, and every one of its end, where the save
    // allocates its buffers.
    std::vector<long> points = Points(count > 48 ? count - 48 : count);
    for (long at = points.back() + 1; at <= count; ++at)
        points.push_back(at);
    int failed = 0;
    for (long at : points) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        const std::string path = Put("old.dae", old);
        const unsigned long failuresBefore = QmtSdkAllocationFailures();
        if (Write(path, at)) {
            EXPECT_TRUE(Get(path) == whole) << "a document cut short, written as whole";
            continue;
        }
        ++failed;
        // The exporter turns a noted failure into its "out of memory" reason.
        EXPECT_NE(QmtSdkAllocationFailures(), failuresBefore);
        EXPECT_TRUE(error.empty() || error == "File not created: out of memory") << error;
        EXPECT_EQ(Get(path), old);
    }
    EXPECT_GT(failed, 0);
}

// Through the exporter, the reason the caller sees names the file and the
// lack of memory.
TEST_F(ColladaWriteOutOfMemory, TheExporterSaysTheWriteRanOutOfMemory)
{
    BuildGrid(scene, 40);
    const std::string path = Put("old.dae", "<old file/>\n");
    auto exportOnce = [&](long failing, std::string& reason) {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription("Collada DAE (*.dae)"));
        FailingXmlMemory::Arm(failing);
        const bool written = exporter->Export(scene, nullptr);
        const long made = FailingXmlMemory::Disarm();
        reason = written ? "" : exporter->GetLastErrorString();
        exporter->Destroy();
        return written ? made : -made;
    };
    std::string reason;
    const long count = exportOnce(0, reason);
    ASSERT_GT(count, 0) << reason;
    int failed = 0;
    for (long at : Points(count, 24)) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        Put("old.dae", "<old file/>\n");
        if (exportOnce(at, reason) > 0) {
            EXPECT_TRUE(Get(path) != "<old file/>\n");
            continue;
        }
        ++failed;
        EXPECT_EQ(reason, "could not write \"" + path + "\": out of memory");
        EXPECT_EQ(Get(path), "<old file/>\n");
    }
    EXPECT_GT(failed, 0);
}

// The parse of a document, libxml2 running out of memory at each of its
// allocations in turn: it gives the whole tree or none, and none is a failed
// allocation of the read. The parser holds back the end of the document
// (the scene) until its last call; running out of memory there once gave
// the tree without its end, as if the document ended before it.
TEST(ColladaParseOutOfMemory, AParseGivesTheWholeTreeOrNone)
{
    std::string text = "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\">\n";
    for (int i = 0; i < 40; ++i)
        text += "  <node id=\"n" + std::to_string(i) + "\" name=\"node" + std::to_string(i) + "\"><matrix>1 0 0 " +
                std::to_string(i) + " 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>\n";
    text += "  <scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    const FailingXmlMemory memory;
    FailingXmlMemory::Arm(0);
    xmlDoc* whole = VColladaParser::ParseTree(text.data(), text.size());
    const long count = FailingXmlMemory::Disarm();
    ASSERT_NE(whole, nullptr);
    xmlFreeDoc(whole);
    const auto lastElement = [](xmlDoc* document) {
        const xmlNode* root = xmlDocGetRootElement(document);
        const xmlNode* last = nullptr;
        for (const xmlNode* child = root != nullptr ? root->children : nullptr; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                last = child;
        return last != nullptr ? std::string(reinterpret_cast<const char*>(last->name)) : std::string();
    };
    int failed = 0;
    for (long at = 1; at <= count; ++at) {
        SCOPED_TRACE("libxml2 allocation " + std::to_string(at) + " of " + std::to_string(count));
        const unsigned long before = QmtSdkAllocationFailures();
        FailingXmlMemory::Arm(at);
        xmlDoc* document = VColladaParser::ParseTree(text.data(), text.size());
        FailingXmlMemory::Disarm();
        if (document == nullptr) {
            ++failed;
            EXPECT_TRUE(QmtSdkAllocationFailures() != before || DAE_XmlRanOutOfMemory());
            continue;
        }
        EXPECT_EQ(lastElement(document), "scene");
        xmlFreeDoc(document);
    }
    EXPECT_GT(failed, 0);
}
