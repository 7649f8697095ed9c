// Damaged ASCII files: a read fails, says which line of the file is at
// fault, and leaves the scene it was reading into as it was.
#include "Qmt6ReadBack.h"
#include "Qmt6WriterFixture.h"

#include "SceneComparison.h"
#include "scene/geometry/VQmtMesh.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
class ReaderQmt6DamageTest : public Qmt6WriterFixture
{
protected:
    // A node with a small mesh, written in ASCII; the file's text.
    std::string WrittenText()
    {
        AddBoxNode();
        const std::string path = Path("whole.qmt");
        EXPECT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
        const std::vector<char> bytes = Bytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Reads the text as a file into a scene that already holds a node;
    // the read must fail with a message naming the line, and the scene
    // must be as it was.
    void ExpectFailedRead(const std::string& text, const std::string& line)
    {
        const std::string path = Path("damaged.qmt");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        VQmtScene* target = VQmtScene::Create(manager, "Target");
        VQmtNode* kept = VQmtNode::Create(target, "Kept");
        target->GetRootNode()->AddChild(kept);
        kept->LclRotation.Set(qmtVectorTemplate3<double>(10.0, 20.0, 30.0));
        const std::vector<std::string> before = qmttest::DescribeScene(*target);

        VQmtReaderQmt6 reader(*manager, nullptr);
        bool read = reader.FileOpen(path.c_str());
        VQmtStreamOptions* options = read ? reader.GetReadOptions(true) : nullptr;
        read = options != nullptr && reader.Read(target, options);
        EXPECT_FALSE(read) << "a damaged file does not read as success";
        const std::string error = reader.GetLastErrorString() != nullptr ? reader.GetLastErrorString() : "";
        EXPECT_NE(std::string::npos, error.find(line)) << error;
        EXPECT_EQ("", qmttest::CompareDescriptions(before, qmttest::DescribeScene(*target)));
        if (options != nullptr)
            options->Destroy();
        reader.FileClose();
        target->Destroy();
    }

    // "line N", N being the line (from 1) at which text holds what.
    static std::string LineOf(const std::string& text, const std::string& what)
    {
        const size_t at = text.find(what);
        EXPECT_NE(std::string::npos, at) << what;
        return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    }

    // The text with every digit of the line that holds what made '#'.
    static std::string WithoutDigits(std::string text, const std::string& what)
    {
        const size_t start = text.find(what);
        const size_t end = text.find('\n', start);
        for (size_t i = start; i < end; ++i) {
            if (std::isdigit(static_cast<unsigned char>(text[i])))
                text[i] = '#';
        }
        return text;
    }
};
} // namespace

TEST_F(ReaderQmt6DamageTest, TheUndamagedFileReads)
{
    const std::string text = WrittenText();
    VQmtScene* target = VQmtScene::Create(manager, "Target");
    EXPECT_TRUE(qmt6test::ReadQmt6File(*manager, Path("whole.qmt"), target));
    target->Destroy();
    EXPECT_NE(std::string::npos, text.find("Vertices: 0,0,0.5,1,2,1.5,"));
}

TEST_F(ReaderQmt6DamageTest, NumbersMadeUnreadableFailTheReadAtTheirLine)
{
    const std::string text = WrittenText();
    for (const char* what :
         {"Vertices: ", "PolygonVertexIndex: ", "Property: \"Lcl Translation\"", "GeometryVersion: "}) {
        SCOPED_TRACE(what);
        if (text.find(what) == std::string::npos) {
            ADD_FAILURE() << "the file has no " << what;
            continue;
        }
        ExpectFailedRead(WithoutDigits(text, what), LineOf(text, what));
    }
}

TEST_F(ReaderQmt6DamageTest, AFileCutShortFailsTheReadNamingTheBlockItEndsIn)
{
    const std::string text = WrittenText();
    const size_t objects = text.find("Objects:  {");
    ASSERT_NE(std::string::npos, objects);
    // Cut in half, and cut inside the mesh's record.
    const size_t vertices = text.find("Vertices: ");
    ASSERT_NE(std::string::npos, vertices);
    for (size_t size : {text.size() / 2, vertices + 20}) {
        SCOPED_TRACE(size);
        ExpectFailedRead(text.substr(0, size), "inside the block that " + LineOf(text, "Objects:  {") + " opens");
    }
}

// A file cut before its first section (its head alone, or the head and the
// header extension) is a cut file, not an empty scene.
TEST_F(ReaderQmt6DamageTest, AFileHoldingItsHeadAloneFailsAsCut)
{
    const std::string text = WrittenText();
    const size_t definitions = text.find("Definitions:  {");
    ASSERT_NE(std::string::npos, definitions);
    for (size_t size : {size_t(40), definitions}) {
        SCOPED_TRACE(size);
        ExpectFailedRead(text.substr(0, size), "the file ends before its \"Definitions\" and \"Objects\" sections");
    }
}

// A file whose records take more memory than the most a file of its size
// may take is refused with that reason alone: it is not called cut short
// or damaged.
TEST_F(ReaderQmt6DamageTest, AFileTooLargeToReadKeepsItsOwnReason)
{
    const size_t floor = VQmtFieldList::GetRecordLimitFloor();
    const size_t perFileByte = VQmtFieldList::GetRecordBytesPerFileByte();
    VQmtFieldList::SetRecordLimitFloor(1024 * 1024);
    // Empty blocks take well below the most a file's records may take:
    // the test lowers that most.
    VQmtFieldList::SetRecordBytesPerFileByte(8);
    std::string text = WrittenText();
    const size_t objects = text.find("Objects:  {");
    ASSERT_NE(std::string::npos, objects);
    std::string filler;
    for (int i = 0; i < 40000; ++i)
        filler += "Filler: {}\n";
    text.insert(objects, filler);
    const std::string path = Path("large.qmt");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    VQmtReaderQmt6 reader(*manager, nullptr);
    ASSERT_TRUE(reader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    const std::string error = reader.GetLastErrorString() != nullptr ? reader.GetLastErrorString() : "";
    EXPECT_EQ(options, nullptr);
    EXPECT_EQ(0u, error.find("File is too large to read: its records take more than")) << error;
    EXPECT_EQ(std::string::npos, error.find("damaged")) << error;
    if (options != nullptr)
        options->Destroy();
    reader.FileClose();
    VQmtFieldList::SetRecordLimitFloor(floor);
    VQmtFieldList::SetRecordBytesPerFileByte(perFileByte);
}
