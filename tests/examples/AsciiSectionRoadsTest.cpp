// What the ASCII readers of versions 5, 6 and 7 do with the sections of a
// file reaches every road alike: qmtconvert, the plug-in's import into an
// empty scene and its merge import into a scene of the user's. A file cut
// at the end of a section that its earlier sections announce is refused
// with the reader's reason, a file whose records all name one large block
// by its position reads whole, and one whose records would each read a
// large block they share is refused within work its size bounds.

#include "../interop/PeerPrograms.h"
#include "AsciiTopLevelCuts.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace asciisectionroads {

using namespace roadprograms;

class AsciiSectionRoads : public PeerFolderTest
{
protected:
    AsciiSectionRoads() : PeerFolderTest("/tmp/asciisectionsXXXXXX") {}

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << bytes;
    }

    // The example file of a keyed joint chain (a parent and two children)
    // in the QMT form the writer's description names.
    std::string Written(const char* description)
    {
        const std::string source = std::string(kExamples) + "/../tests/qmtfilesdk/vqmtio/qmt6/seeds/takes_binary.qmt";
        const std::string path = folder + "/whole.qmt";
        int status = 0;
        const std::string log = RunCommand("SOURCE_DATE_EPOCH=1700000000 '" + std::string(kConvert) + "' '" + source +
                                               "' '" + path + "' '" + description + "' 2>&1",
                                           status);
        EXPECT_EQ(status, 0) << log;
        return ReadWhole(path);
    }

    // The roads that read the file: qmtconvert, the import into an empty
    // scene and the merge import into the user's scene (mine.txt); what
    // each printed, and whether it succeeded.
    struct Reads
    {
        std::string mConvert, mImport, mMerge;
        bool mConverted = false, mImported = false, mMerged = false;
    };
    Reads ReadOnEveryRoad(const std::string& name)
    {
        Reads reads;
        int status = 0;
        reads.mConvert = RunCommand(
            "'" + std::string(kConvert) + "' '" + folder + "/" + name + "' '" + folder + "/out.qmt' 2>&1", status);
        reads.mConverted = status == 0;
        reads.mImport = RunCommand(EmptySceneHost(folder, "-q -c 'QMTImport -f \"" + name + "\"' --counts"), status);
        reads.mImported = status == 0;
        reads.mMerge =
            RunCommand(EmptySceneHost(folder, "-q --load-dump mine.txt -c 'QMTImportMode -v merge; QMTImport -f \"" +
                                                  name + "\"' --counts"),
                       status);
        reads.mMerged = status == 0;
        return reads;
    }

    void SetUp() override
    {
        PeerFolderTest::SetUp();
        ASSERT_TRUE(kBuilt) << kNotBuilt;
        int status = 0;
        const std::string saved =
            RunCommand(EmptySceneHost(folder, "-q -c 'createNode transform -n mine' --save-dump mine.txt"), status);
        ASSERT_EQ(status, 0) << saved;
    }
};

// Every cut at the end of a top-level section of a version-6 and a
// version-5 file ends on every road as the library's read of it ends:
// refused with its reason (as cut short) wherever the file tells what must
// follow, else read, with a warning where the file ends before its takes.
// The library's outcome of each cut is pinned by the cut-file tests of the
// library.
TEST_F(AsciiSectionRoads, EveryCutAtASectionsEndEndsOnEveryRoadAsInTheLibrary)
{
    for (const char* description : {"QMT ascii (*.qmt)", "QMT 5.0 ascii (*.qmt)"}) {
        SCOPED_TRACE(description);
        const std::string whole = Written(description);
        const auto cuts = AsciiTopLevelCuts(whole);
        int refused = 0;
        for (const auto& cut : cuts) {
            SCOPED_TRACE("cut at byte " + std::to_string(cut.first) + ", before " + cut.second);
            Write("cut.qmt", whole.substr(0, cut.first));
            const std::string reason = LibraryReason(*manager, folder + "/cut.qmt");
            const Reads reads = ReadOnEveryRoad("cut.qmt");
            EXPECT_EQ(reason.empty(), reads.mConverted) << reads.mConvert;
            EXPECT_EQ(reason.empty(), reads.mImported) << reads.mImport;
            EXPECT_EQ(reason.empty(), reads.mMerged) << reads.mMerge;
            if (reason.empty()) {
                // A file that ends before its takes reads with the warning
                // that they, and the settings after them, may be cut away.
                const bool beforeTakes = cut.second == "Takes";
                EXPECT_EQ(CountOf(reads.mConvert, "qmtconvert: warning: the file ends after its ") == 1, beforeTakes)
                    << reads.mConvert;
                EXPECT_EQ(reads.mImport.find("(the file may be cut short)") != std::string::npos, beforeTakes)
                    << reads.mImport;
                continue;
            }
            ++refused;
            EXPECT_NE(reason.find("cut short"), std::string::npos) << reason;
            EXPECT_NE(reads.mConvert.find(reason), std::string::npos) << reads.mConvert;
            EXPECT_EQ(CountOf(reads.mImport, reason), 1u) << reads.mImport;
            EXPECT_EQ(CountOf(reads.mMerge, reason), 1u) << reads.mMerge;
            EXPECT_EQ(reads.mMerge.find("Result: Success"), std::string::npos) << reads.mMerge;
        }
        // Versions 6 and 5 alike: the cuts before the objects, the
        // connections or a child model, and those after the head alone.
        EXPECT_GE(refused, 5) << cuts.size() << " cuts";
    }
}

TEST_F(AsciiSectionRoads, ModelsThatAllNameOneLargeBlockByItsPositionReadOnEveryRoad)
{
    // 2000 models before the file's own objects, each naming as its block
    // the rest of the "Objects" section (its second line on): the block
    // holds them all, and a read that parsed it again for each would take
    // the square of the file.
    const int models = 2000;
    for (const char* description : {"QMT ascii (*.qmt)", "QMT 7.0 ascii (*.qmt)"}) {
        SCOPED_TRACE(description);
        const bool seven = std::string(description).find("7.0") != std::string::npos;
        std::string text = Written(description);
        const std::string objects = "\nObjects:  {\n";
        const size_t at = text.find(objects);
        ASSERT_NE(at, std::string::npos);
        const size_t block = at + objects.size();
        std::string named;
        for (int i = 0; i < models; ++i)
            named += "    Model: " + (seven ? std::to_string(900000 + i) + ", " : std::string()) + "\"Model::named" +
                     std::to_string(i) + "\", \"Null\" " + std::to_string(block) + "@\n";
        text.insert(block, named);
        Write("named.qmt", text);
        const Reads reads = ReadOnEveryRoad("named.qmt");
        EXPECT_TRUE(reads.mConverted) << reads.mConvert;
        EXPECT_TRUE(reads.mImported) << reads.mImport;
        EXPECT_TRUE(reads.mMerged) << reads.mMerge;
        // The named models are joined to nothing and stay out of the
        // scene; the file's own three nodes arrive whole.
        EXPECT_NE(reads.mImport.find("nodes 3 "), std::string::npos) << reads.mImport;
        EXPECT_NE(reads.mImport.find("keys 76"), std::string::npos) << reads.mImport;
    }
}

TEST_F(AsciiSectionRoads, ModelsThatShareABlockOfManyPropertiesAreRefusedOnEveryRoad)
{
    // 1000 models naming the block of the model "Hips", which holds 1000
    // properties more: each would take them all, a million properties from
    // a file of 130 KB. The read is refused within work the file's size
    // bounds, with its reason, on every road.
    const int count = 1000;
    std::string text = Written("QMT ascii (*.qmt)");
    const std::string hips = "    Model: \"Model::Hips\", \"Null\" {\n";
    const std::string properties = "Properties60:  {\n";
    const size_t at = text.find(properties, text.find(hips));
    ASSERT_NE(at, std::string::npos);
    std::string more;
    for (int i = 0; i < count; ++i)
        more += "            Property: \"More" + std::to_string(i) + "\", \"double\", \"\",0\n";
    text.insert(at + properties.size(), more);
    const std::string objects = "\nObjects:  {\n";
    const size_t block = text.find(objects);
    ASSERT_NE(block, std::string::npos);
    // The position of the block of Hips once the named models stand before
    // it: a fixed point, as the position's digits are part of their lines.
    const auto named = [&](size_t position) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines +=
                "    Model: \"Model::shared" + std::to_string(i) + "\", \"Null\" " + std::to_string(position) + "@\n";
        return lines;
    };
    const size_t hipsBlock = text.find(hips) + hips.size() - 1;
    size_t position = hipsBlock;
    for (int round = 0; round < 4; ++round)
        position = hipsBlock + named(position).size();
    ASSERT_EQ(position, hipsBlock + named(position).size());
    text.insert(block + objects.size(), named(position));
    Write("shared.qmt", text);
    const Reads reads = ReadOnEveryRoad("shared.qmt");
    const char* words = "File is refused: its records name the same blocks by their position so often";
    EXPECT_FALSE(reads.mConverted) << reads.mConvert;
    EXPECT_NE(reads.mConvert.find(words), std::string::npos) << reads.mConvert;
    EXPECT_FALSE(reads.mImported) << reads.mImport;
    EXPECT_EQ(CountOf(reads.mImport, words), 1u) << reads.mImport;
    EXPECT_FALSE(reads.mMerged) << reads.mMerge;
    EXPECT_EQ(CountOf(reads.mMerge, words), 1u) << reads.mMerge;
}

} // namespace asciisectionroads
