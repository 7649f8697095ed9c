// ASCII scene files of 1,000, 4,000 and 16,000 models with as many model
// records again that name two blocks in turn by their position ("123@"),
// each block holding all the model records: the version-6 and the
// version-7 reader, beside the same reader on the file as written (each
// model its own block) in the same run. Figures are CPU seconds of the
// read (median of five); the shared file's figure growing as the plain
// one does shows that each shared block is parsed a bounded number of
// times, not once a record that names it.
// A first argument N runs N models only.
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"
#include "vqmtio/qmt7/VQmtReaderQmt7.h"
#include "vqmtio/qmt7/VQmtWriterQmt7.h"

#include "BenchClock.h"
#include "BenchQmt6.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

VQmtScene* BuildScene(VQmtSdkManager* manager, int count)
{
    VQmtScene* scene = VQmtScene::Create(manager, "bench");
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = VQmtNode::Create(scene, ("node" + std::to_string(i)).c_str());
        node->LclTranslation.Set(qmtVectorTemplate3<double>(i % 10, i / 10 % 10, i / 100));
        scene->GetRootNode()->AddChild(node);
    }
    return scene;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file with as many model records again at the start of its objects
// section, each naming by its position one of two blocks in turn instead
// of holding its own: the objects section from its first line and from its
// second, so that each block holds every model record. Those models join
// nothing and stay out of the scene. Empty when the file does not have the
// expected form.
std::string Shared(const std::string& text, int count, bool seven)
{
    const std::string objects = "\nObjects:  {\n";
    const size_t at = text.find(objects);
    if (at == std::string::npos)
        return "";
    const size_t first = at + objects.size();
    auto line = [seven](int i, size_t position) {
        return "    Model: " + (seven ? std::to_string(900000 + i) + ", " : std::string()) + "\"Model::named" +
               std::to_string(i) + "\", \"Null\" " + std::to_string(position) + "@\n";
    };
    const size_t second = first + line(0, first).size();
    std::string named;
    for (int i = 0; i < count; ++i)
        named += line(i, i % 2 == 0 ? first : second);
    std::string out = text;
    out.insert(first, named);
    return out;
}

int CountNodes(VQmtScene* scene)
{
    return scene->GetRootNode()->GetChildCount(true);
}

template <class Reader>
double Read(VQmtSdkManager* manager, const std::string& path, int count)
{
    VQmtScene* scene = VQmtScene::Create(manager, "read");
    bool read = false;
    const double start = bench::CpuSeconds();
    {
        Reader reader(*manager, nullptr);
        if (reader.FileOpen(const_cast<char*>(path.c_str()))) {
            VQmtStreamOptions* options = reader.GetReadOptions(true);
            read = options != nullptr && reader.Read(scene, options);
            if (!read)
                std::fprintf(stderr, "read of %s failed: %s\n", path.c_str(), reader.GetLastErrorString());
            if (options != nullptr)
                options->Destroy();
            reader.FileClose();
        }
    }
    const double seconds = bench::CpuSeconds() - start;
    read = read && CountNodes(scene) == count;
    scene->Destroy();
    return read ? seconds : -1.0;
}

template <class Reader>
double MedianRead(VQmtSdkManager* manager, const std::string& path, int count)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double seconds = Read<Reader>(manager, path, count);
        if (seconds < 0.0)
            return -1.0;
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

template <class Reader>
bool Figures(VQmtSdkManager* manager, const char* form, const std::string& plain, int count)
{
    const std::string shared = plain + ".shared.qmt";
    const std::string text = Shared(ReadText(plain), count, std::string(form) == "QMT 7");
    if (text.empty()) {
        std::fprintf(stderr, "%s: the written file has no model records to share\n", form);
        return false;
    }
    std::ofstream(shared, std::ios::binary) << text;
    const double own = MedianRead<Reader>(manager, plain, count);
    const double turns = MedianRead<Reader>(manager, shared, count);
    std::remove(shared.c_str());
    if (own < 0.0 || turns < 0.0)
        return false;
    std::printf("%-6s %6d models: %6d more naming two shared blocks in turn %8.3f s (%7.0f KB)   baseline, "
                "the file as written %8.3f s (%7.0f KB)\n",
                form, count, count, turns, double(text.size()) / 1024.0, own, double(ReadText(plain).size()) / 1024.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts = {1000, 4000, 16000};
    if (argc > 1)
        counts = {std::max(3, std::atoi(argv[1]))};
    char folder[] = "/tmp/sharedblocksXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    bool ok = true;
    for (int count : counts) {
        VQmtScene* scene = BuildScene(manager, count);
        const std::string six = std::string(folder) + "/six.qmt";
        const std::string seven = std::string(folder) + "/seven.qmt";
        VQmtWriterQmt6 writer6(*manager, nullptr);
        writer6.SetExportMode(VQmtWriterQmt6::eASCII);
        VQmtWriterQmt7 writer7(*manager, nullptr, VQmtWriterQmt7::eASCII);
        const bool written = bench::WriteWith(writer6, scene, six) && bench::WriteWith(writer7, scene, seven);
        scene->Destroy();
        ok = written && Figures<VQmtReaderQmt6>(manager, "QMT 6", six, count) &&
             Figures<VQmtReaderQmt7>(manager, "QMT 7", seven, count) && ok;
        std::remove(six.c_str());
        std::remove(seven.c_str());
    }
    manager->Destroy();
    rmdir(folder);
    return ok ? 0 : 1;
}
