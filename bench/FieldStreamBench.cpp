// The field stream's per-record and per-array costs, each beside a plain
// baseline run in the same process: writing one million small records (an
// int and a string) binary, enciphered and ASCII beside fwrite of the same
// bytes; reading them binary and enciphered beside fread, and in one block
// beside the same records in nested blocks of 1000; writing and
// reading a 64 MB array beside fwrite/fread and zlib, and enciphered beside
// binary; reading an ASCII array beside strtod of the same file's numbers
// (alone with --ascii-only); reading ASCII models that all name one block
// by its position beside the same models with blocks of their own (alone
// with --named-blocks). Figures are CPU time of the process, so that a
// loaded machine and the disk's own pace do not blur the library's cost.
// The enciphered writer and reader run the cipher on helper threads as
// well, so they are shown beside the binary ones twice: in CPU time (the
// work of all threads) and in wall-clock time (what the caller waits for).

#include "BenchClock.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <nettle/twofish.h>
#include <unistd.h>
#include <zlib.h>

#include "vqmtio/fieldstream/VQmt.h"

namespace {

const int kRecords = 1000000;
const int kArrayValues = 8 * 1024 * 1024; // 64 MB of doubles
const int kAsciiValues = 1000000;

// CPU time of the process, all its threads together, and wall-clock time of
// one run.
struct Timing
{
    double cpu = 0;
    double wall = 0;
};

class Stopwatch
{
public:
    Stopwatch() : mCpu(bench::CpuSeconds()), mWall(std::chrono::steady_clock::now()) {}
    Timing Elapsed() const { return Timing{bench::CpuSeconds() - mCpu, bench::SecondsSince(mWall)}; }

private:
    double mCpu;
    std::chrono::steady_clock::time_point mWall;
};

void Report(const char* what, double library, const char* baselineName, double baseline, const char* unit, double scale)
{
    std::printf("%-34s %9.3f %s   %-26s %9.3f %s   ratio %6.2f\n", what, library * scale, unit, baselineName,
                baseline * scale, unit, baseline > 0 ? library / baseline : 0.0);
}

long FileSize(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// fwrite of `bytes` in pieces of `piece` bytes, then fsync when `sync` (as
// the scene writer does before it puts its file in place).
double RawWrite(const std::string& path, long bytes, size_t piece, bool sync = false)
{
    std::vector<char> data(piece, 'x');
    const double start = bench::CpuSeconds();
    FILE* file = std::fopen(path.c_str(), "wb");
    for (long done = 0; done < bytes; done += static_cast<long>(piece))
        std::fwrite(data.data(), 1, piece, file);
    if (sync) {
        std::fflush(file);
        fsync(fileno(file));
    }
    std::fclose(file);
    return bench::CpuSeconds() - start;
}

Timing WriteRecords(const std::string& path, bool binary, bool encrypted)
{
    const Stopwatch watch;
    VQmt file;
    file.ProjectCreate(path.c_str(), binary, encrypted, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        file.FieldWriteBegin("Item");
        file.FieldWriteI(i);
        file.FieldWriteC("a small name");
        file.FieldWriteEnd();
    }
    if (!file.ProjectClose())
        std::printf("writing %s failed: %s\n", path.c_str(), file.GetLastErrorString());
    return watch.Elapsed();
}

Timing ReadRecords(const std::string& path)
{
    const Stopwatch watch;
    VQmt file;
    long long sum = 0;
    if (file.ProjectOpen(path.c_str(), false, true, nullptr)) {
        for (int i = 0; i < kRecords && file.FieldReadBegin("Item", i); ++i)
            sum += file.FieldReadI();
    }
    if (sum != static_cast<long long>(kRecords) * (kRecords - 1) / 2)
        std::printf("reading %s failed\n", path.c_str());
    file.ProjectClose();
    return watch.Elapsed();
}

// The same records as WriteRecords, binary, in blocks of kGroup records:
// each block a "Group" record whose nested block holds them.
const int kGroup = 1000;

void WriteGroupedRecords(const std::string& path)
{
    VQmt file;
    file.ProjectCreate(path.c_str(), true, false, nullptr);
    for (int group = 0; group < kRecords / kGroup; ++group) {
        file.FieldWriteBegin("Group");
        file.FieldWriteBlockBegin();
        for (int i = group * kGroup; i < (group + 1) * kGroup; ++i) {
            file.FieldWriteBegin("Item");
            file.FieldWriteI(i);
            file.FieldWriteC("a small name");
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }
    if (!file.ProjectClose())
        std::printf("writing %s failed: %s\n", path.c_str(), file.GetLastErrorString());
}

double ReadGroupedRecords(const std::string& path)
{
    const double start = bench::CpuSeconds();
    VQmt file;
    long long sum = 0;
    if (file.ProjectOpen(path.c_str(), false, true, nullptr)) {
        for (int group = 0; group < kRecords / kGroup && file.FieldReadBegin("Group", group); ++group) {
            if (!file.FieldReadBlockBegin())
                break;
            for (int i = 0; i < kGroup && file.FieldReadBegin("Item", i); ++i)
                sum += file.FieldReadI();
            file.FieldReadBlockEnd();
            file.FieldReadEnd();
        }
    }
    if (sum != static_cast<long long>(kRecords) * (kRecords - 1) / 2)
        std::printf("reading %s failed\n", path.c_str());
    file.ProjectClose();
    return bench::CpuSeconds() - start;
}

Timing WriteArray(const std::string& path, const std::vector<double>& values, bool compress, bool encrypted = false)
{
    const Stopwatch watch;
    VQmt file;
    file.Qmt7Support(true);
    file.CompressArrays(compress);
    file.ProjectCreate(path.c_str(), true, encrypted, nullptr);
    file.FieldWriteBegin("Array");
    file.FieldWriteArrayD(static_cast<int>(values.size()), values.data(), 1);
    file.FieldWriteEnd();
    if (!file.ProjectClose())
        std::printf("writing %s failed: %s\n", path.c_str(), file.GetLastErrorString());
    return watch.Elapsed();
}

Timing ReadArray(const std::string& path, int expected)
{
    const Stopwatch watch;
    VQmt file;
    file.Qmt7Support(true);
    int count = 0;
    if (!file.ProjectOpen(path.c_str(), false, true, nullptr) || !file.FieldReadBegin("Array") ||
        !file.FieldReadArrayD(count) || count != expected)
        std::printf("reading %s failed (%d values)\n", path.c_str(), count);
    file.ProjectClose();
    return watch.Elapsed();
}

double RawRead(const std::string& path, std::vector<char>* warm)
{
    const double start = bench::CpuSeconds();
    const long size = FileSize(path);
    std::vector<char> fresh;
    std::vector<char>& data = warm ? *warm : fresh;
    data.resize(static_cast<size_t>(size));
    FILE* file = std::fopen(path.c_str(), "rb");
    if (std::fread(data.data(), 1, data.size(), file) != data.size())
        std::printf("fread of %s was short\n", path.c_str());
    std::fclose(file);
    return bench::CpuSeconds() - start;
}

// The cipher alone over `bytes` bytes, in the 64 KiB pieces the enciphered
// layer hands it: what an enciphered write costs at the least beyond the
// binary write of the same bytes.
double CipherAlone(long bytes)
{
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<unsigned char> plain(64 * 1024, 'x');
    std::vector<unsigned char> enciphered(plain.size());
    const double start = bench::CpuSeconds();
    twofish_ctx context;
    twofish128_set_key(&context, key);
    for (long done = 0; done < bytes; done += static_cast<long>(plain.size()))
        twofish_encrypt(&context, plain.size(), enciphered.data(), plain.data());
    return bench::CpuSeconds() - start;
}

// An ASCII array of 1M doubles: the reader's time beside strtod over the
// numbers of the same file, one call a value (the median of five runs each).
void AsciiArray(const std::string& folder)
{
    std::vector<double> asciiValues(static_cast<size_t>(kAsciiValues));
    for (size_t i = 0; i < asciiValues.size(); ++i)
        asciiValues[i] = static_cast<double>(i) * 0.37 + 1.0 / (1.0 + static_cast<double>(i % 7));
    const std::string asciiPath = folder + "/array_ascii.qmt";
    {
        VQmt file;
        file.Qmt7Support(true);
        file.ProjectCreate(asciiPath.c_str(), false, false, nullptr);
        file.FieldWriteBegin("Array");
        file.FieldWriteArrayD(kAsciiValues, asciiValues.data(), 1);
        file.FieldWriteEnd();
        file.ProjectClose();
    }
    // The file's own text, from the array's first value on.
    std::vector<char> bytes;
    RawRead(asciiPath, &bytes);
    bytes.push_back(0);
    const char* text = std::strchr(bytes.data(), '{');
    text = text ? std::strstr(text, "a:") : nullptr;
    if (!text) {
        std::printf("the ASCII array's values were not found in %s\n", asciiPath.c_str());
        return;
    }
    text += 2;
    const double asciiRead = bench::MedianOf5([&] { ReadArray(asciiPath, kAsciiValues); });
    double sum = 0;
    int parsed = 0;
    const double strtodTime = bench::MedianOf5([&] {
        sum = 0;
        parsed = 0;
        const char* p = text;
        for (; parsed < kAsciiValues; ++parsed) {
            while (*p == ',' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
                ++p;
            char* end = nullptr;
            sum += std::strtod(p, &end);
            if (end == p)
                break;
            p = end;
        }
    });
    if (parsed != kAsciiValues)
        std::printf("strtod read %d values of %d\n", parsed, kAsciiValues);
    std::printf("ASCII array of 1M values (s)          (checksum %g)\n", sum);
    Report("  ASCII read", asciiRead, "strtod, same file's text", strtodTime, "s", 1.0);
}

} // namespace

// An ASCII "Objects" block of `count` "Model" records, each with a block
// of its own; with `named`, each names instead, by its position ("N@"),
// the block's own content from its second line on, which holds them all.
void WriteModels(const std::string& path, int count, bool named)
{
    {
        VQmt file;
        file.ProjectCreate(path.c_str(), false, false, nullptr);
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        for (int i = 0; i < count; ++i) {
            file.FieldWriteBegin("Model");
            file.FieldWriteC(("Model::m" + std::to_string(i)).c_str());
            file.FieldWriteBlockBegin();
            file.FieldWriteI("Version", 232);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        if (!file.ProjectClose())
            std::printf("writing %s failed: %s\n", path.c_str(), file.GetLastErrorString());
    }
    if (!named)
        return;
    FILE* in = std::fopen(path.c_str(), "rb");
    std::string text;
    char piece[65536];
    for (size_t got; in && (got = std::fread(piece, 1, sizeof(piece), in)) > 0;)
        text.append(piece, got);
    if (in)
        std::fclose(in);
    const std::string head = "Objects:  {\n";
    const size_t start = text.find(head);
    if (start == std::string::npos)
        return;
    const std::string position = " " + std::to_string(start + head.size()) + "@\n";
    std::string out = text.substr(0, start + head.size());
    for (size_t at = start + head.size(); at < text.size();) {
        const size_t brace = text.find(" {\n", at);
        const size_t close = brace == std::string::npos ? std::string::npos : text.find("}\n", brace);
        if (close == std::string::npos || text.compare(brace, 4, " {\n ") != 0) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, brace - at) + position;
        at = close + 2;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
    }
}

// Enters the block of each of the `count` models in turn and reads its
// "Version", as a scene reader does.
double ReadModels(const std::string& path, int count)
{
    const double start = bench::CpuSeconds();
    VQmt file;
    int entered = 0;
    if (file.ProjectOpen(path.c_str(), false, true, nullptr) && file.FieldReadBegin("Objects") &&
        file.FieldReadBlockBegin()) {
        for (int i = 0; i < count && file.FieldReadBegin("Model", i); ++i) {
            if (file.FieldReadBlockBegin()) {
                file.FieldReadI("Version", 0);
                ++entered;
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }
    if (entered != count)
        std::printf("reading %s entered %d blocks of %d\n", path.c_str(), entered, count);
    file.ProjectClose();
    return bench::CpuSeconds() - start;
}

void NamedBlocks(const std::string& folder)
{
    std::printf("ASCII models that all name one block by its position (ms for all)\n");
    for (const int count : {1000, 4000, 16000}) {
        const std::string own = folder + "/own_blocks.qmt";
        const std::string named = folder + "/named_block.qmt";
        WriteModels(own, count, false);
        WriteModels(named, count, true);
        char what[64];
        std::snprintf(what, sizeof(what), "  %d models, %ld KB", count, FileSize(named) / 1024);
        Report(what, ReadModels(named, count), "blocks of their own", ReadModels(own, count), "ms", 1000.0);
    }
}

int main(int argc, char** argv)
{
    const bool asciiOnly = argc > 1 && std::strcmp(argv[1], "--ascii-only") == 0;
    const bool namedOnly = argc > 1 && std::strcmp(argv[1], "--named-blocks") == 0;
    char folderPattern[] = "/tmp/bench_field_streamXXXXXX";
    const char* made = mkdtemp(folderPattern);
    if (!made)
        return 1;
    const std::string folder = made;
    if (asciiOnly || namedOnly) {
        if (asciiOnly)
            AsciiArray(folder);
        else
            NamedBlocks(folder);
        const std::string command = "rm -rf '" + folder + "'";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    }
    const double perRecord = 1e6 / kRecords;

    // Small records.
    const Timing binaryTiming = WriteRecords(folder + "/records.qmt", true, false);
    const double binary = binaryTiming.cpu;
    const long binaryBytes = FileSize(folder + "/records.qmt");
    const Timing encryptedTiming = WriteRecords(folder + "/records_enc.qmt", true, true);
    const double encrypted = encryptedTiming.cpu;
    const double ascii = WriteRecords(folder + "/records_ascii.qmt", false, false).cpu;
    const double raw = RawWrite(folder + "/raw.bin", binaryBytes, static_cast<size_t>(binaryBytes / kRecords));
    const double rawSynced =
        RawWrite(folder + "/raw.bin", binaryBytes, static_cast<size_t>(binaryBytes / kRecords), true);
    std::printf("1M small records (µs per record)\n");
    Report("  binary writer", binary, "fwrite, same bytes", raw, "µs", perRecord);
    Report("  binary writer", binary, "fwrite + fsync", rawSynced, "µs", perRecord);
    Report("  enciphered writer, CPU", encrypted, "binary writer, CPU", binary, "µs", perRecord);
    Report("  enciphered writer, wall-clock", encryptedTiming.wall, "binary writer, wall-clock", binaryTiming.wall,
           "µs", perRecord);
    const double recordsCipher = CipherAlone(FileSize(folder + "/records_enc.qmt"));
    Report("  cipher alone, same bytes", recordsCipher, "binary writer", binary, "µs", perRecord);
    Report("  enciphered writer, CPU", encrypted, "binary writer + cipher", binary + recordsCipher, "µs", perRecord);
    Report("  ASCII writer", ascii, "fwrite, same bytes", raw, "µs", perRecord);
    const Timing binaryReadTiming = ReadRecords(folder + "/records.qmt");
    const double binaryRead = binaryReadTiming.cpu;
    const double rawRecordsRead = RawRead(folder + "/records.qmt", nullptr);
    Report("  binary reader", binaryRead, "fread, same file", rawRecordsRead, "µs", perRecord);
    const Timing encryptedRead = ReadRecords(folder + "/records_enc.qmt");
    Report("  enciphered reader, CPU", encryptedRead.cpu, "binary reader, CPU", binaryRead, "µs", perRecord);
    Report("  enciphered reader, wall-clock", encryptedRead.wall, "binary reader, wall-clock", binaryReadTiming.wall,
           "µs", perRecord);
    WriteGroupedRecords(folder + "/records_grouped.qmt");
    const double groupedRead = ReadGroupedRecords(folder + "/records_grouped.qmt");
    Report("  binary reader, one block", binaryRead, "blocks of 1000 records", groupedRead, "µs", perRecord);

    // A 64 MB array.
    std::vector<double> values(static_cast<size_t>(kArrayValues));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i % 100003) * 0.125;
    const std::string arrayPath = folder + "/array.qmt";
    const Timing arrayWriteTiming = WriteArray(arrayPath, values, false);
    const double arrayWrite = arrayWriteTiming.cpu;
    const double rawArrayWrite = RawWrite(folder + "/raw_array.bin", kArrayValues * 8L, 1 << 20);
    const double syncedArrayWrite = RawWrite(folder + "/raw_array.bin", kArrayValues * 8L, 1 << 20, true);
    const double compressedWrite = WriteArray(folder + "/array_z.qmt", values, true).cpu;
    std::vector<unsigned char> packed(compressBound(kArrayValues * 8UL));
    uLongf packedSize = packed.size();
    double start = bench::CpuSeconds();
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(values.data()), kArrayValues * 8UL, 3);
    const double zlibTime = bench::CpuSeconds() - start;
    const Timing arrayReadTiming = ReadArray(arrayPath, kArrayValues);
    const double arrayRead = arrayReadTiming.cpu;
    const double freshRead = RawRead(arrayPath, nullptr);
    std::vector<char> warmBuffer;
    RawRead(arrayPath, &warmBuffer);
    const double warmRead = RawRead(arrayPath, &warmBuffer);
    std::printf("64 MB array (s)\n");
    Report("  binary write", arrayWrite, "fwrite", rawArrayWrite, "s", 1.0);
    Report("  binary write", arrayWrite, "fwrite + fsync", syncedArrayWrite, "s", 1.0);
    Report("  compressed write", compressedWrite, "compress2 level 3", zlibTime, "s", 1.0);
    Report("  binary read", arrayRead, "fread, fresh buffer", freshRead, "s", 1.0);
    Report("  binary read", arrayRead, "fread, warm buffer", warmRead, "s", 1.0);
    const Timing encryptedArrayWrite = WriteArray(folder + "/array_enc.qmt", values, false, true);
    const Timing encryptedArrayRead = ReadArray(folder + "/array_enc.qmt", kArrayValues);
    Report("  enciphered write, CPU", encryptedArrayWrite.cpu, "binary write, CPU", arrayWrite, "s", 1.0);
    Report("  enciphered write, wall-clock", encryptedArrayWrite.wall, "binary write, wall-clock",
           arrayWriteTiming.wall, "s", 1.0);
    const double arrayCipher = CipherAlone(FileSize(folder + "/array_enc.qmt"));
    Report("  enciphered write, CPU", encryptedArrayWrite.cpu, "binary write + cipher", arrayWrite + arrayCipher, "s",
           1.0);
    Report("  enciphered read, CPU", encryptedArrayRead.cpu, "binary read, CPU", arrayRead, "s", 1.0);
    Report("  enciphered read, wall-clock", encryptedArrayRead.wall, "binary read, wall-clock", arrayReadTiming.wall,
           "s", 1.0);

    AsciiArray(folder);
    NamedBlocks(folder);

    const std::string command = "rm -rf '" + folder + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
