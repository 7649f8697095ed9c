#include "vqmtio/fieldstream/VQmt.h"

#include "QmtTestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
void WriteContent(VQmt& file)
{
    file.FieldWriteI("Version", 232);
    file.FieldWriteBegin("Values");
    file.FieldWriteCH('c');
    file.FieldWriteLL(-5);
    file.FieldWriteF(2.5f);
    file.FieldWriteD(0.125);
    file.FieldWriteC("Model::Name");
    file.FieldWriteEnd();
    std::vector<double> values(300, 1.25);
    std::vector<int> ints(40, 7);
    file.FieldWriteBegin("Model");
    file.FieldWriteC("Cube");
    file.FieldWriteBlockBegin();
    file.FieldWriteBegin("Vertices");
    file.FieldWriteArrayD(100, values.data(), 3);
    file.FieldWriteEnd();
    file.FieldWriteBegin("Indices");
    file.FieldWriteArrayI(40, ints.data());
    file.FieldWriteEnd();
    file.FieldWriteBegin("Nested");
    file.FieldWriteBlockBegin();
    file.FieldWriteC("Deep", "text");
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    file.FieldWriteBlockEnd();
    file.FieldWriteEnd();
    const char raw[40] = {1, 2, 3};
    file.FieldWriteBegin("Raw");
    file.FieldWriteR(raw, sizeof(raw));
    file.FieldWriteEnd();
}

std::string MakeFile(TempDir& dir, bool binary, bool encrypted)
{
    const std::string path = dir.File("source.qmt");
    VQmt file;
    file.Qmt7Support(true);
    file.CompressArrays(true);
    EXPECT_TRUE(file.ProjectCreate(path.c_str(), binary, encrypted, nullptr));
    WriteContent(file);
    file.ProjectCloseSection();
    if (binary) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(file.ProjectCreateExtensionSection(false));
            WriteContent(file);
            file.ProjectCloseSection();
        }
    }
    EXPECT_TRUE(file.ProjectClose());
    return ReadAll(path);
}

// Reads every value of every field of the current list as every type.
void ReadEverything(VQmt& file, int depth)
{
    const int count = file.FieldGetCount();
    for (int i = 0; i < count; ++i) {
        const char* name = file.FieldGetName(i);
        const int instances = name ? file.FieldGetInstanceCount(name) : 0;
        for (int j = 0; j < instances; ++j) {
            if (!file.FieldReadBegin(i, j))
                continue;
            while (file.FieldReadGetRemain() > 0) {
                int n = 0;
                switch (file.FieldReadGetType()) {
                case 'd':
                    file.FieldReadArrayD(n);
                    break;
                case 'f':
                    file.FieldReadArrayF(n);
                    break;
                case 'i':
                    file.FieldReadArrayI(n);
                    break;
                case 'l':
                    file.FieldReadArrayLL(n);
                    break;
                case 'b':
                    file.FieldReadArrayB(n);
                    break;
                case 'c':
                    file.FieldReadArrayBytes(n);
                    break;
                case 'a':
                    file.FieldReadArrayD(n);
                    break;
                case 'R':
                    file.FieldReadR(&n);
                    break;
                case 'L':
                    file.FieldReadT();
                    break;
                default:
                    file.FieldReadI();
                    break;
                }
            }
            file.FieldReadBegin(i, j);
            file.FieldReadC();
            file.FieldReadD();
            file.FieldReadLL();
            if (depth < 20 && file.FieldReadIsBlock()) {
                if (file.FieldReadBlockBegin()) {
                    ReadEverything(file, depth + 1);
                    file.FieldReadBlockEnd();
                }
            }
            file.FieldReadEnd();
        }
    }
}

void ReadWholeFile(const std::string& path)
{
    VQmt file;
    file.Qmt7Support(true);
    if (!file.ProjectOpen(path.c_str(), false, false, nullptr))
        return;
    for (int section = 0; section <= file.ProjectGetExtensionSectionCount(); ++section) {
        if (!file.ProjectOpenSection(section))
            continue;
        ReadEverything(file, 0);
        file.ProjectCloseSection();
    }
}
} // namespace

// Damaged files give errors, never crashes, hangs or runaway allocations.
TEST(VQmtDamagedFile, FlippedAndCutBytes)
{
    TempDir dir;
    std::mt19937 random(20091);
    const std::string path = dir.File("damaged.qmt");
    for (int kind = 0; kind < 3; ++kind) {
        const std::string good = MakeFile(dir, kind != 2, kind == 1);
        WriteAll(path, good);
        ReadWholeFile(path);
        for (int round = 0; round < 150; ++round) {
            std::string bytes = good;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips; ++f) {
                const size_t at = random() % bytes.size();
                const unsigned char choices[] = {0x00, 0xff, 0x7f, 0x80, static_cast<unsigned char>(random())};
                bytes[at] = static_cast<char>(choices[random() % 5]);
            }
            if (round % 5 == 0)
                bytes.resize(random() % bytes.size());
            WriteAll(path, bytes);
            ReadWholeFile(path);
        }
    }
}

// A block whose records cannot be read is not entered: the read says so,
// the stream reports the file corrupted, and the caller goes on reading the
// fields around the block.
TEST(VQmtDamagedFile, BrokenBlockIsNotEntered)
{
    TempDir dir;
    const std::string path = dir.File("broken.qmt");
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreateEmpty(path.c_str(), 6100, true, false));
        ASSERT_TRUE(file.ProjectWriteHeader(nullptr));
        file.FieldWriteBegin("Outer");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Xyzzy", 5);
        file.FieldWriteI("Plugh", 6);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteI("After", 7);
        ASSERT_TRUE(file.ProjectClose());
    }
    const std::string bytes = ReadAll(path);
    // The inner record's header: end offset, value count, value bytes, then
    // its name's length and the name.
    const size_t name = bytes.find("\x05Xyzzy");
    ASSERT_NE(name, std::string::npos);
    struct Damage
    {
        const char* what;
        size_t at;
        char byte;
    } const damages[] = {{"end offset past the block", name - 9, '\x7f'},
                         {"value of an unknown type", name + 6, 'Q'},
                         {"more values than bytes", name - 8, '\x70'}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string broken = bytes;
        broken[damage.at] = damage.byte;
        WriteAll(path, broken);
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        ASSERT_TRUE(file.FieldReadBegin("Outer"));
        EXPECT_FALSE(file.FieldReadBlockBegin());
        EXPECT_EQ(VQmt::eFileCorrupted, file.GetLastErrorID());
        file.FieldReadEnd();
        EXPECT_EQ(7, file.FieldReadI("After", -1));
    }
}
