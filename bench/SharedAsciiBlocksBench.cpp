// ASCII scene files whose model records name two blocks in turn by their
// position ("123@") instead of holding a block each (the blocks of the last
// two models, after them): the version-6 and the
// version-7 reader on files of 1,000, 4,000 and 16,000 models, beside the
// same reader on the file as written (each model its own block) in the same
// run. Figures are CPU seconds of the read (median of five); the shared
// file's figure growing as the plain one does shows the shared blocks are
// parsed a bounded number of times, not once a record.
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

// The file's model records but the last two name the block of the last or
// of the one before it, in turn, instead of holding their own: the blocks
// named lie after the records naming them, as a hand-made file may have
// them. Empty when the file does not have the expected form.
std::string Shared(const std::string& text)
{
    const std::string head = "\n    Model: ";
    const std::string close = "\n    }\n";
    struct Record
    {
        size_t brace;
        size_t end;
    };
    std::vector<Record> records;
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t brace = text.find('{', at);
        const size_t end = text.find(close, at);
        if (brace == std::string::npos || end == std::string::npos || text.find('\n', at + 1) < brace)
            return "";
        records.push_back({brace, end + close.size() - 1});
    }
    if (records.size() < 3)
        return "";
    const size_t kept = records.size() - 2;
    // The text with the first records naming the blocks at the two
    // positions; the blocks' own positions move with the digits written,
    // so they are found as a fixed point.
    auto build = [&](size_t first, size_t second) {
        std::string out;
        size_t copied = 0;
        for (size_t i = 0; i < kept; ++i) {
            out += text.substr(copied, records[i].brace - copied);
            out += std::to_string(i % 2 == 0 ? first : second) + "@";
            copied = records[i].end;
        }
        return out + text.substr(copied);
    };
    size_t first = 0;
    size_t second = 0;
    for (int round = 0; round < 8; ++round) {
        const std::string out = build(first, second);
        const size_t shift = out.size() - text.size();
        const size_t a = records[kept].brace + 1 + shift;
        const size_t b = records[kept + 1].brace + 1 + shift;
        if (a == first && b == second)
            return out;
        first = a;
        second = b;
    }
    return "";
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
    const std::string text = Shared(ReadText(plain));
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
    std::printf("%-10s %6d models  two shared blocks in turn %8.3f s (%7.0f KB)   baseline, a block each %8.3f s "
                "(%7.0f KB)\n",
                form, count, turns, double(text.size()) / 1024.0, own, double(ReadText(plain).size()) / 1024.0);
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
