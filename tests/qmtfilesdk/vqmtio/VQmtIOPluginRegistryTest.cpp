/*
 * Checks that the plug-in registry hands out fixed format ids, answers lookups from them, creates
 * readers and writers, and loads plug-in libraries from approved folders. Two tables of expected
 * rows are walked against the registry's answers, while small fake plug-ins show how registration
 * extends those ids. The fixture builds a new manager for each test and takes the registry from
 * it, so formats registered in one test do not shift the ids another one expects. Importers and
 * exporters made from the manager are destroyed before the fixture destroys the manager itself.
 */
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One expected format: the id is the number the registry must answer for it, and the two texts
// must match exactly.
struct FormatRow
{
    int id;
    const char* description;
    const char* extension;
};

// The descriptions and extensions are all different here, so each description leads back to its
// own id. The sixteen ids run from 0 to 15, which makes 16 the first invalid one.
const FormatRow kReaderRows[] = {
    {0, "QMT (*.qmt)", "qmt"},
    {1, "Draftel DXF (*.dxf)", "dxf"},
    {2, "Meshwright 3DS (*.3ds)", "3ds"},
    {3, "Orvel OBJ (*.obj)", "obj"},
    {4, "Biovision BVH (*.bvh)", "bvh"},
    {5, "Motion Analysis HTR (*.htr)", "htr"},
    {6, "Motion Analysis TRC (*.trc)", "trc"},
    {7, "Acclaim ASF (*.asf)", "asf"},
    {8, "Acclaim AMC (*.amc)", "amc"},
    {9, "Vicon C3D (*.c3d)", "c3d"},
    {10, "Adaptive Optics AOA (*.aoa)", "aoa"},
    {11, "Superfluo MCD (*.mcd)", "mcd"},
    {12, "Puppeteer VPM (*.vpm)", "vpm"},
    {13, "Tidevane MOV (*.mov)", "mov"},
    {14, "Ascension BRD (*.brd)", "brd"},
    {15, "Collada DAE (*.dae)", "dae"},
};

// Writers 0 to 7 share the extension "qmt", so their descriptions are what tells them apart. From
// DXF on, a writer id is the reader id plus 7: BVH is reader 4 and writer 11, DAE is reader 15 and
// writer 22. The two kinds of id must not be mixed up.
const FormatRow kWriterRows[] = {
    {0, "QMT binary (*.qmt)", "qmt"},           {1, "QMT ascii (*.qmt)", "qmt"},
    {2, "QMT encrypted (*.qmt)", "qmt"},        {3, "QMT 5.0 binary (*.qmt)", "qmt"},
    {4, "QMT 5.0 ascii (*.qmt)", "qmt"},        {5, "QMT 7.0 binary (*.qmt)", "qmt"},
    {6, "QMT 7.0 ascii (*.qmt)", "qmt"},        {7, "QMT 7.0 encrypted (*.qmt)", "qmt"},
    {8, "Draftel DXF (*.dxf)", "dxf"},          {9, "Meshwright 3DS (*.3ds)", "3ds"},
    {10, "Orvel OBJ (*.obj)", "obj"},           {11, "Biovision BVH (*.bvh)", "bvh"},
    {12, "Motion Analysis HTR (*.htr)", "htr"}, {13, "Motion Analysis TRC (*.trc)", "trc"},
    {14, "Acclaim ASF (*.asf)", "asf"},         {15, "Acclaim AMC (*.amc)", "amc"},
    {16, "Vicon C3D (*.c3d)", "c3d"},           {17, "Adaptive Optics AOA (*.aoa)", "aoa"},
    {18, "Superfluo MCD (*.mcd)", "mcd"},       {19, "Puppeteer VPM (*.vpm)", "vpm"},
    {20, "Tidevane MOV (*.mov)", "mov"},        {21, "Ascension BRD (*.brd)", "brd"},
    {22, "Collada DAE (*.dae)", "dae"},
};

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        registry = manager->GetIOPluginRegistry();
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // registry without checking it again.
        ASSERT_NE(registry, nullptr);
    }
    // Destroying the manager is the whole cleanup; the registry was obtained from it and is not
    // released separately.
    void TearDown() override { manager->Destroy(); }

    VQmtSdkManager* manager = nullptr;
    VQmtIOPluginRegistry* registry = nullptr;
};

// A writer plug-in of two sub-formats that records the index it is asked for.
int gLastWriterIndex = -1;
// Returning null leaves nothing to delete, but it also looks like a refusal. The recorded index is
// therefore what shows whether the registry called this function at all.
VQmtWriter* RecordingCreateWriter(VQmtSdkManager&, VQmtExporter&, int index)
{
    gLastWriterIndex = index;
    return nullptr;
}
// The closing null marks the end, since no length is handed over with the list. This array and the
// descriptions run in parallel: index 1 means "bbb" and "B (*.bbb)".
const char* const kTwoExtensions[] = {"aaa", "bbb", nullptr};
const char* const kTwoDescriptions[] = {"A (*.aaa)", "B (*.bbb)", nullptr};
// Answers the registry's questions about the fake writer. The casts drop the const qualifiers
// because the result is a plain void pointer, and other requests are answered with null.
void* TwoFormatInfo(VQmtWriter::VInfoRequest request, int)
{
    if (request == VQmtWriter::eInfoExtension)
        return const_cast<char**>(kTwoExtensions);
    if (request == VQmtWriter::eInfoDescriptions)
        return const_cast<char**>(kTwoDescriptions);
    return nullptr;
}
// A list holding just its terminator: the pointer is valid, but there are zero formats behind it.
// That is a different answer from a null list.
const char* const kNoExtensions[] = {nullptr};
void* EmptyInfo(VQmtReader::VInfoRequest request, int)
{
    return request == VQmtReader::eInfoDescriptions || request == VQmtReader::eInfoExtension
               ? const_cast<char**>(kNoExtensions)
               : nullptr;
}

} // namespace

TEST_F(RegistryTest, BuiltInTableHasEveryFormatInOrder)
{
    // The counts are asserted before the loops, so a table that has grown or shrunk is reported
    // once and not as a run of mismatched rows.
    ASSERT_EQ(registry->GetReaderFormatCount(), 16);
    ASSERT_EQ(registry->GetWriterFormatCount(), 23);
    EXPECT_EQ(registry->GetNativeReaderFormat(), 0);
    EXPECT_EQ(registry->GetNativeWriterFormat(), 0);
    for (const FormatRow& row : kReaderRows) {
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(registry->GetReaderFormatDescription(row.id), row.description);
        EXPECT_STREQ(registry->GetReaderFormatExtension(row.id), row.extension);
        EXPECT_EQ(registry->ReaderIsQMT(row.id), row.id == 0);
        // Closes the circle: the description belonging to an id has to lead back to that same id.
        EXPECT_EQ(registry->FindReaderIDByDescription(row.description), row.id);
    }
    for (const FormatRow& row : kWriterRows) {
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(registry->GetWriterFormatDescription(row.id), row.description);
        EXPECT_STREQ(registry->GetWriterFormatExtension(row.id), row.extension);
        // The eight QMT variants, 0 to 7, count as native; 8 is DXF and does not.
        EXPECT_EQ(registry->WriterIsQMT(row.id), row.id <= 7);
        EXPECT_EQ(registry->FindWriterIDByDescription(row.description), row.id);
    }
    // Ids just outside the range, one past the last and one below the first, give null or false.
    EXPECT_EQ(registry->GetReaderFormatDescription(16), nullptr);
    EXPECT_EQ(registry->GetWriterFormatExtension(-1), nullptr);
    EXPECT_FALSE(registry->WriterIsQMT(23));
}

TEST_F(RegistryTest, WritableVersionsPerWriter)
{
    const char* const* version6 = registry->GetWritableVersions(0);
    ASSERT_NE(version6, nullptr);
    const char* const expected6[] = {"QMT200900",      "QMT200611",      "QMT200608",
                                     "QMT200602_PL75", "QMT200508_PL70", "QMT60_PL60"};
    // Six names are followed by a null at index 6, which is how a caller finds the end of the
    // list.
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(version6[i], expected6[i]);
    EXPECT_EQ(version6[6], nullptr);
    // This compares the pointers and not the texts: writers 0 and 2 must answer with the very same
    // list.
    EXPECT_EQ(registry->GetWritableVersions(2), version6);
    ASSERT_NE(registry->GetWritableVersions(4), nullptr);
    EXPECT_STREQ(registry->GetWritableVersions(4)[0], "QMT53_PL55");
    ASSERT_NE(registry->GetWritableVersions(6), nullptr);
    EXPECT_STREQ(registry->GetWritableVersions(6)[0], "QMT200900v7");
    EXPECT_EQ(registry->GetWritableVersions(6)[1], nullptr);
    // Writer 8 is DXF, which has no QMT versions to offer, and 23 is past the last built-in
    // writer. Both give null, so callers must check before indexing.
    EXPECT_EQ(registry->GetWritableVersions(8), nullptr);
    EXPECT_EQ(registry->GetWritableVersions(23), nullptr);
}

TEST_F(RegistryTest, LookupsIgnoreCaseAndAnswerTheLowestId)
{
    struct Case
    {
        const char* name;
        bool found;
        int id;
    };
    // The last dot of the file name decides, not one in a folder name: "dir.v2/model.dae" is DAE,
    // while "folder.dae/noext" is not.
    const Case cases[] = {
        {"scene.QMT", true, 0},     {"walk.bvh", true, 4},           {"dir.v2/model.dae", true, 15},
        {"archive.xyz", false, -1}, {"folder.dae/noext", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 99 shows that the call itself writes -1 when the name has a dot but no
        // known format follows.
        int id = 99;
        EXPECT_EQ(registry->DetectFileFormat(c.name, id), c.found);
        EXPECT_EQ(id, c.id);
    }
    // A name without any dot, or a null name, leaves the id as it was. The return value, not the
    // id, tells whether a format was found.
    int untouched = 42;
    EXPECT_FALSE(registry->DetectFileFormat("noextension", untouched));
    EXPECT_FALSE(registry->DetectFileFormat(nullptr, untouched));
    EXPECT_EQ(untouched, 42);

    EXPECT_EQ(registry->FindWriterIDByDescription("qmt ascii (*.qmt)"), 1);
    // Case is ignored but spacing is not: the second space makes this a different description.
    EXPECT_EQ(registry->FindWriterIDByDescription("QMT ascii  (*.qmt)"), -1);
    // Eight writers use this extension, and the lowest id, 0, is answered.
    EXPECT_EQ(registry->FindWriterIDByExtension("QMT"), 0);
    // Extensions are given without their dot.
    EXPECT_EQ(registry->FindReaderIDByExtension(".qmt"), -1);
}

TEST_F(RegistryTest, CreateWriterPassesTheSubFormatIndex)
{
    int firstId = -1;
    int count = 0;
    // New formats follow the 23 built-in writers, so the two sub-formats become ids 23 and 24.
    registry->RegisterWriter(RecordingCreateWriter, TwoFormatInfo, firstId, count, nullptr);
    EXPECT_EQ(firstId, 23);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(registry->FindWriterIDByExtension("bbb"), 24);
    EXPECT_FALSE(registry->WriterIsQMT(24));

    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    gLastWriterIndex = -1;
    // Id 24 minus the plug-in's first id 23 gives sub-format index 1, which is what the plug-in's
    // function must receive.
    EXPECT_EQ(registry->CreateWriter(*manager, *exporter, 24), nullptr);
    EXPECT_EQ(gLastWriterIndex, 1);
    gLastWriterIndex = -1;
    // Id 25 is one past the last registered format. The index staying at -1 shows that the plug-in
    // was not called.
    EXPECT_EQ(registry->CreateWriter(*manager, *exporter, 25), nullptr);
    EXPECT_EQ(gLastWriterIndex, -1);
    exporter->Destroy();
}

TEST_F(RegistryTest, FormatsNotInTheLibraryAnswerNotAvailable)
{
    VQmtExporter* exporter = VQmtExporter::Create(manager, "");
    VQmtImporter* importer = VQmtImporter::Create(manager, "");
    for (int id : {12}) {
        SCOPED_TRACE(id);
        // Clearing first makes sure the text read below comes from this call and not from an
        // earlier one.
        exporter->GetError()->ClearLastError();
        EXPECT_EQ(registry->CreateWriter(*manager, *exporter, id), nullptr);
        EXPECT_STREQ(exporter->GetLastErrorString(), "format not available");
    }
    importer->GetError()->ClearLastError();
    EXPECT_EQ(registry->CreateReader(*manager, *importer, 5), nullptr);
    EXPECT_STREQ(importer->GetLastErrorString(), "format not available");
    // The BVH reader and writer are part of the library.
    VQmtReader* bvhReader = registry->CreateReader(*manager, *importer, 4);
    EXPECT_NE(bvhReader, nullptr);
    // The caller owns what the registry creates. Deleting is harmless even if the expectation
    // failed, as deleting null does nothing.
    delete bvhReader;
    VQmtWriter* bvhWriter = registry->CreateWriter(*manager, *exporter, 11);
    EXPECT_NE(bvhWriter, nullptr);
    delete bvhWriter;
    // The Collada writer is part of the library.
    VQmtWriter* colladaWriter = registry->CreateWriter(*manager, *exporter, 22);
    EXPECT_NE(colladaWriter, nullptr);
    delete colladaWriter;
    // The DXF reader and writer are part of the library.
    VQmtWriter* dxfWriter = registry->CreateWriter(*manager, *exporter, 8);
    EXPECT_NE(dxfWriter, nullptr);
    delete dxfWriter;
    VQmtReader* dxfReader = registry->CreateReader(*manager, *importer, 1);
    EXPECT_NE(dxfReader, nullptr);
    delete dxfReader;
    // So are the marker files' (TRC, C3D, AOA, MCD).
    for (int id : {6, 9, 10, 11}) {
        VQmtReader* reader = registry->CreateReader(*manager, *importer, id);
        EXPECT_NE(reader, nullptr) << id;
        delete reader;
    }
    // The same four formats as the readers above, each id 7 higher.
    for (int id : {13, 16, 17, 18}) {
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        EXPECT_NE(writer, nullptr) << id;
        delete writer;
    }
    // So are the channel files' (VPM, MOV, BRD).
    for (int id : {12, 13, 14}) {
        VQmtReader* reader = registry->CreateReader(*manager, *importer, id);
        EXPECT_NE(reader, nullptr) << id;
        delete reader;
    }
    for (int id : {19, 20, 21}) {
        VQmtWriter* writer = registry->CreateWriter(*manager, *exporter, id);
        EXPECT_NE(writer, nullptr) << id;
        delete writer;
    }
    // The 3DS reader is part of the library, its writer not yet.
    VQmtReader* reader3ds = registry->CreateReader(*manager, *importer, 2);
    EXPECT_NE(reader3ds, nullptr);
    delete reader3ds;
    // The exporter has been used for several writers by now, so the error is cleared before the
    // refusal is checked.
    exporter->GetError()->ClearLastError();
    EXPECT_EQ(registry->CreateWriter(*manager, *exporter, 9), nullptr);
    EXPECT_STREQ(exporter->GetLastErrorString(), "format not available");
    importer->Destroy();
    exporter->Destroy();
}

TEST_F(RegistryTest, EmptyPluginRegistersNothing)
{
    // Both start at 7 so that the results below must have been written by the call.
    int firstId = 7;
    int count = 7;
    registry->RegisterReader(nullptr, EmptyInfo, firstId, count, nullptr);
    EXPECT_EQ(firstId, -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(registry->GetReaderFormatCount(), 16);
}

TEST_F(RegistryTest, LibraryPluginsLoadOnlyFromPluginFolders)
{
    // A writable array is needed because mkdtemp replaces the six X characters in place.
    char folderTemplate[] = "/tmp/qmtpluginsXXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    // The name looks like a library but the content is plain text, so being in the right folder is
    // not enough to load it.
    const std::string library = folder + "/notalibrary.so";
    FILE* file = fopen(library.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("not a shared library", file);
    fclose(file);

    int firstId = 0;
    int count = 0;
    // Not in a plug-in folder: refused before anything is loaded.
    registry->RegisterReader(library.c_str(), firstId, count);
    EXPECT_EQ(firstId, -1);
    EXPECT_EQ(count, 0);
    // Relative paths are never plug-in paths.
    EXPECT_FALSE(registry->AddPluginFolder("plugins"));
    EXPECT_TRUE(registry->AddPluginFolder(folder.c_str()));
    EXPECT_EQ(registry->GetPluginFolderCount(), 1);
    // In the folder, but without the entry points: refused.
    registry->RegisterWriter(library.c_str(), firstId, count);
    EXPECT_EQ(firstId, -1);
    EXPECT_EQ(count, 0);
    // Dropping the five characters of "/tmp/" leaves the folder's bare name. The path begins with
    // the plug-in folder, climbs out, enters it again and climbs out once more, ending at
    // "/tmp/notalibrary.so". It must be judged by where it leads and not by how it begins.
    const std::string escape = folder + "/../" + folder.substr(5) + "/../notalibrary.so";
    registry->RegisterWriter(escape.c_str(), firstId, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(registry->GetWriterFormatCount(), 23);

    // The file goes first, since rmdir removes empty folders only.
    unlink(library.c_str());
    rmdir(folder.c_str());
}
