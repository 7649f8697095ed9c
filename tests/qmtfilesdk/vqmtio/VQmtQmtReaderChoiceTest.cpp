/*
 * Drives ChooseQmtReader with fake readers and checks which of three generations it hands back for
 * a named file, a stream, or no file at all. The fake reader takes the first character of what it
 * opens as the major version and reports it through GetVersion, so the content of a probe file
 * decides the outcome. The fixture sets up the manager, the fake formats and the importer that the
 * choice works on. ChosenGeneration turns the reader that comes back into a plain number and
 * deletes it.
 */
#include "FakeFormats.h"

#include "base/files/VMemoryFile.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtIOPluginRegistryBuiltins.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A scene-file reader of one generation over files whose first character is
// their major version.
class GenerationReader : public VQmtReader
{
public:
    GenerationReader(VQmtSdkManager& manager, int generation) : VQmtReader(manager), mGeneration(generation)
    {
        ++sMade;
    }
    using VQmtReader::FileOpen;
    // A file that cannot be opened or is empty leaves the text empty and is refused, as is one
    // whose first character is no digit. Any digit is accepted whatever mGeneration is: "3 old"
    // sets mMajor to 3 even in a version-5 reader, so a mismatch shows only through GetVersion.
    bool FileOpen(const char* fileName) override
    {
        std::ifstream in(fileName != nullptr ? fileName : "", std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        if (text.empty() || text[0] < '0' || text[0] > '9')
            return false;
        mMajor = text[0] - '0';
        return true;
    }
    void GetVersion(int& major, int& minor, int& revision) const override
    {
        major = mMajor;
        minor = 0;
        revision = 0;
    }
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return mMajor >= 0; }
    VQmtStreamOptions* GetReadOptions(bool) override { return nullptr; }
    bool Read(VQmtDocument*, VQmtStreamOptions*) override { return false; }

    int mGeneration;
    // Doubles as the open flag: it stays -1, and IsFileOpen false, until a FileOpen succeeds.
    int mMajor = -1;
    // Counts constructions across all instances, so a test can tell whether extra readers were
    // made for probing. SetUp must zero it, since it outlives each test.
    static int sMade;
};
int GenerationReader::sMade = 0;

VQmtReader* MakeVersion5(VQmtSdkManager& manager, VQmtImporter&)
{
    return new GenerationReader(manager, 5);
}
VQmtReader* MakeVersion6(VQmtSdkManager& manager, VQmtImporter&)
{
    return new GenerationReader(manager, 6);
}
VQmtReader* MakeVersion7(VQmtSdkManager& manager, VQmtImporter&)
{
    return new GenerationReader(manager, 7);
}

const VQmtQmtReaderGenerations kAllGenerations = {MakeVersion5, MakeVersion6, MakeVersion7};

class QmtReaderChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gReaderScript = FakeReaderScript();
        GenerationReader::sMade = 0;
        manager = VQmtSdkManager::Create();
        ids = RegisterFakeFormats(*manager->GetIOPluginRegistry());
        importer = VQmtImporter::Create(manager, "");
    }
    void TearDown() override
    {
        importer->Destroy();
        manager->Destroy();
    }
    // The generation of the reader chosen for the importer's file; 0 for none.
    int ChosenGeneration(const VQmtQmtReaderGenerations& generations)
    {
        VQmtReader* reader = ChooseQmtReader(generations, *manager, *importer);
        // The downcast holds only because the factories in this file make nothing but
        // GenerationReader; a table with another reader type must not be passed here. The
        // generation is read before the delete, as the caller owns the reader.
        const int generation = reader != nullptr ? static_cast<GenerationReader*>(reader)->mGeneration : 0;
        delete reader;
        return generation;
    }

    VQmtSdkManager* manager = nullptr;
    VQmtImporter* importer = nullptr;
    FakeFormatIds ids;
};

} // namespace

TEST_F(QmtReaderChoiceTest, NamedFileGetsTheReaderOfItsMajorVersion)
{
    struct Case
    {
        const char* content;
        int generation;
    };
    // Majors below 5 fall to the oldest generation, so "3 old" expects 5. Major 8 is newer than
    // the newest reader and expects none, and "not a scene" fails already in FileOpen.
    const Case cases[] = {{"3 old", 5}, {"5", 5}, {"6", 6}, {"7", 7}, {"8 future", 0}, {"not a scene", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string name = WriteTemporaryFile(".probe", c.content);
        importer->Initialize(name.c_str());
        EXPECT_EQ(ChosenGeneration(kAllGenerations), c.generation);
        remove(name.c_str());
    }
}

TEST_F(QmtReaderChoiceTest, StreamGetsTheReaderItsHeaderAsksFor)
{
    struct Case
    {
        std::string content;
        int generation;
    };
    const Case cases[] = {{"7 streamed", 7}, {"6 streamed", 6}, {"2 streamed", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::string bytes = c.content;
        VMemoryFile* stream = new VMemoryFile();
        ASSERT_TRUE(stream->Open(&bytes[0], bytes.size(), false));
        // The stream brings no file name, so the format is set by its id before Initialize.
        importer->SetFileFormat(ids.reader);
        ASSERT_TRUE(importer->Initialize(stream));
        EXPECT_EQ(ChosenGeneration(kAllGenerations), c.generation);
        // The stream is still there, at its start, for the chosen reader.
        char first = 0;
        // Reading one byte must give the first character, for example '7' of "7 streamed", which
        // holds only if probing left the position at 0.
        EXPECT_EQ(stream->Read(&first, 1), 1u);
        EXPECT_EQ(first, c.content[0]);
        importer->Reset();
    }
}

TEST_F(QmtReaderChoiceTest, WithoutAFileTheVersion6ReaderIsMadeUnprobed)
{
    // The importer was never initialized here, so there is no version to look at. One construction
    // in all shows that the reader returned is the first and only one made.
    EXPECT_EQ(ChosenGeneration(kAllGenerations), 6);
    EXPECT_EQ(GenerationReader::sMade, 1);
}

TEST_F(QmtReaderChoiceTest, NoGenerationInTheLibraryMeansNotAvailable)
{
    // The library's own version-6 reader does not claim a file that is no
    // scene file: the file is refused, the format itself is there.
    const std::string name = WriteTemporaryFile(".qmt", "6");
    EXPECT_FALSE(importer->Initialize(name.c_str()));
    EXPECT_STRNE(importer->GetLastErrorString(), "format not available");
    // With three null factories there is nothing to make, so the choice yields a null reader,
    // which ChosenGeneration reports as 0.
    const VQmtQmtReaderGenerations none = {nullptr, nullptr, nullptr};
    EXPECT_EQ(ChosenGeneration(none), 0);
    remove(name.c_str());
}
