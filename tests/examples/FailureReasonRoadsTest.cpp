// Why a read failed, and what a write could not keep, must reach the user on
// every road: the library's importer, qmtconvert and the plug-in's QMTImport
// and QMTExport in the host program (its output and its log), and so must
// what a reader warns about. At least one file that cannot be read per
// reader of the format registry, each with the words of its reason; none
// may answer with a bare "Unidentified error".

#include "../interop/PeerPrograms.h"
#include "ConvertedScene.h"
#include "RoadPrograms.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace roadprograms;


// Compared by exact, case-sensitive match in SaysMoreThanUnidentified. A text that merely starts
// with these words and goes on, such as "Unidentified error: bad row", is not counted as bare.
const char kBareReason[] = "Unidentified error";


// Replaces a file of the same name. The stream closes when the function returns, so the bytes are
// on disk before a reader or a child program opens the path.
void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps bytes as given: several rows carry zero bytes, "\r\n" or control
    // characters that must reach the reader unchanged.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Whether a failure text says more than a bare "Unidentified error": as the
// whole text, as the plug-in's "(...)" after its own words, or after a
// program's "cannot read ...: ".
bool SaysMoreThanUnidentified(const std::string& text)
{
    // An empty text passes this check, so the callers test for emptiness or for the expected words
    // as well.
    const std::string bare = kBareReason;
    std::string trimmed = text;
    // A program's output usually ends in a newline, the library's text need not; trimming lets
    // both be compared alike. The untrimmed text is still searched below for a bare reason in the
    // middle of the output.
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    const std::string tail = ": " + bare;
    // The size test must come first: the sizes are unsigned, so for a text shorter than the tail
    // the subtraction would wrap and compare would throw. Example: "cannot read a.obj:
    // Unidentified error" ends in the tail and counts as bare.
    const bool endsBare =
        trimmed.size() >= tail.size() && trimmed.compare(trimmed.size() - tail.size(), tail.size(), tail) == 0;
    // Four forms are turned down: the whole text, the end of the text, the words in parentheses
    // anywhere, and a line inside longer output that ends with them. The last one matters when a
    // program prints more after its error.
    return trimmed != bare && !endsBare && text.find("(" + bare + ")") == std::string::npos &&
           text.find(tail + "\n") == std::string::npos;
}

// Blocks F0 .. F(levels - 1) each inserting the next twice, the last
// holding a face, and one INSERT of F0: 2^levels - 1 nodes; after it, the
// number of faces of the file's own.
std::string DxfBlockFan(int levels, int ownFaces = 0)
{
    // With levels 3, F0 inserts F1 twice and each F1 inserts F2 twice: 1 + 2 + 4 = 7 nodes, 4 of
    // them with the face. The text grows by 14 lines a level while the nodes double, so a small
    // file asks for a huge scene.
    std::string text = "  0\nSECTION\n  2\nBLOCKS\n";
    for (int i = 0; i < levels; ++i) {
        // A block that inserts others takes 14 lines and the last one 20, after 4 lines of section
        // header. The rows below quote line numbers that rest on this layout, so a line added here
        // changes their expected words.
        text += "  0\nBLOCK\n  2\nF" + std::to_string(i) + "\n";
        if (i + 1 < levels)
            for (int copy = 0; copy < 2; ++copy)
                text += "  0\nINSERT\n  2\nF" + std::to_string(i + 1) + "\n";
        else
            text += "  0\n3DFACE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n0\n 22\n1\n";
        text += "  0\nENDBLK\n";
    }
    text += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nF0\n";
    // These faces come after the INSERT, so their number does not move its line. Face i has the
    // corners (i, 0), (i + 1, 0) and (i, 1), which are distinct and enclose an area, so none is a
    // degenerate face.
    for (int i = 0; i < ownFaces; ++i)
        text += "  0\n3DFACE\n 10\n" + std::to_string(i) + "\n 20\n0\n 11\n" + std::to_string(i + 1) +
                "\n 21\n0\n 12\n" + std::to_string(i) + "\n 22\n1\n";
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

// A file for a reader, and the words of what reading it must tell on
// every road (its reason, or its warning).
struct Row
{
    // Serves only to name the row in failure messages.
    const char* mName;
    // Without the dot. It becomes the end of the file's name, and the name is what selects the
    // reader.
    const char* mExtension;
    // A std::string, not a pointer, so that a row can hold zero bytes and text built at run time.
    std::string mBytes;
    // Looked for as a substring, so it may be a part of the message, but it must match that part
    // to the letter, line numbers included.
    const char* mWords;
};

// Holds what the three tests share: running the host, reading its log and making damaged files.
// The scratch folder and the manager come from the base fixture.
class FailureReasonRoads : public PeerFolderTest
{
protected:
    FailureReasonRoads() : PeerFolderTest("/tmp/failurereasonsXXXXXX") {}

    // Runs the host with the plug-in on an empty scene, its home (where the
    // plug-in's logs go) in the scratch folder; output and error together.
    std::string Host(const std::string& arguments, int& status)
    {
        // The host starts in the examples folder, so a scene there can be named without a path,
        // while files in the scratch folder need their full path. The arguments go to the shell as
        // they are, so callers quote them themselves.
        return RunCommand("cd '" + std::string(kExamples) + "' && HOME='" + folder + "' '" + kHoxa +
                              "' --empty-scene -p '" + kPlugin + "' " + arguments + " 2>&1",
                          status);
    }

    // Meaningful only after Host has run, since Host makes the scratch folder the home under which
    // this path lies.
    std::string Log(const char* name) const { return ReadWhole(folder + "/.qmthoxa/" + name); }

    // The importer's failure text for the file; empty when it read.
    std::string LibraryReason(const std::string& file) { return roadprograms::LibraryReason(*manager, file); }

    // A cut-short version-7 scene file of one node, written by the writer
    // of that description.
    std::string CutQmtFile(const char* description)
    {
        // Each call reuses this name; that is harmless because the bytes are returned as a string
        // and the file is not needed afterwards.
        const std::string whole = folder + "/whole.qmt";
        // The caller gets only text: scene and exporter are both destroyed here, and the exporter
        // goes first, before the file is read back.
        VQmtScene* scene = VQmtScene::Create(manager, "");
        scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "box"));
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(whole.c_str());
        // The writer is found by its description, which must match a registered one; that is how
        // one function yields both the ASCII and the binary file.
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
        EXPECT_TRUE(exporter->Export(scene, nullptr)) << exporter->GetLastErrorString();
        exporter->Destroy();
        scene->Destroy();
        const std::string text = ReadWhole(whole);
        // Half of the file keeps the start, by which the format is known, and loses the end, so
        // the reader fails partway instead of turning the file down as foreign.
        return text.substr(0, text.size() / 2);
    }
};

} // namespace

// Sends each damaged file down three roads: the library, qmtconvert and the host. The library's
// own reason is taken first and then demanded word for word from the other two, so a road that
// shortens or replaces it fails even if the row's words survive.
TEST_F(FailureReasonRoads, EveryReaderOfTheRegistryGivesItsReasonOnEveryRoad)
{
    // Stops here when the programs are not built, as two of the three roads run them.
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // The length is given because the bytes include zeros; built from the pointer alone, the
    // string would end at the first one.
    const std::string chunk3ds("MM\xff\x00\x00\x00\x02\x00\x0a\x00\x00\x00\x03\x00", 14);
    // The two cut QMT files are written while this array is built, so an export that fails is
    // reported without a row's name. Expected words follow from the bytes: the mov row's second
    // line has 5 numbers against 10, and the trc frame has 5 coordinates, 3 for the first marker
    // and 2 for the second, hence "inside marker 2".
    const Row rows[] = {
        {"qmt, ASCII cut short", "qmt", CutQmtFile("QMT 7.0 ascii (*.qmt)"), "the file ends at line"},
        {"qmt, binary cut short", "qmt", CutQmtFile("QMT 7.0 binary (*.qmt)"),
         "The main section of the file cannot be opened"},
        {"qmt, foreign bytes", "qmt", "junk junk\n", "not a QMT file"},
        {"obj, short vertex", "obj", "v 1 2\nv 0 0 0\n", "line 1: a vertex (\"v\") needs three coordinates"},
        {"obj, Collada bytes", "obj", "<?xml version=\"1.0\"?>\n<COLLADA/>\n", "not an OBJ file"},
        {"dxf, bad group code", "dxf", "  0\nSECTION\n  2\nENTITIES\nxx\n3DFACE\n",
         "line 5: the group code \"xx\" is not a number"},
        {"dxf, nothing to import", "dxf", "  0\nEOF\n", "no ENTITIES section"},
        {"obj, only points and lines", "obj", "v 0 0 0\nv 1 0 0\np 1\nl 1 2\n",
         "the file holds only points and lines (\"p\", \"l\"), which this reader does not import"},
        {"dxf, only lines", "dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n  0\nENDSEC\n  0\nEOF\n",
         "the ENTITIES section holds only entities that this reader does not import: 1 LINE entity"},
        {"dxf, binary", "dxf", std::string("Drawing Binary DXF\r\n\x1a\0\0\0SECTION\0", 32),
         "File version is not supported yet: the file is a binary DXF"},
        {"dxf, an empty ENTITIES section", "dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n",
         "Nothing to import: the ENTITIES section is empty"},
        {"dxf, an insert of a block of lines", "dxf",
         "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n  0\nLINE\n  8\nA\n  0\nENDBLK\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nB\n  0\nENDSEC\n  0\nEOF\n",
         "Nothing to import: the ENTITIES section holds only 1 INSERT entity, whose block holds only entities that "
         "this reader does not import: 1 LINE entity"},
        {"dxf, a fan of blocks", "dxf", DxfBlockFan(20),
         "File is refused: the INSERT on line 297 of the block \"F0\" (its BLOCK on line 5) would make 1048575 "
         "nodes and 524288 meshes of 2097152 points, about 6784 MB, more than the 256 MB of memory that inserts may "
         "take"},
        {"dxf, a fan of blocks that would take too much memory", "dxf", DxfBlockFan(17, 2100),
         "File is refused: the INSERT on line 255 of the block \"F0\" (its BLOCK on line 5) would make 131071 "
         "nodes and 65536 meshes of 262144 points, about 848 MB, more than the 256 MB of memory that inserts may "
         "take"},
        {"3ds, chunk past the end", "3ds", chunk3ds, "ERR_INVALID_CHUNK"},
        {"3ds, empty", "3ds", "", "The file is empty."},
        {"dae, not XML", "dae", "solid cube\nfacet normal 0 0 1\n",
         "Unable to parse xml/dae file: The file is not an XML document: it begins with \"solid cube"},
        {"dae, document type declaration", "dae",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE COLLADA [<!ENTITY x \"y\">]>\n<COLLADA version=\"1.4.1\"/>\n",
         "Unable to parse xml/dae file: The document has a document type declaration"},
        {"bvh, seven channels", "bvh",
         "HIERARCHY\nROOT hip\n{\n OFFSET 0 0 0\n CHANNELS 7 Xposition\n}\nMOTION\nFrames: 1\nFrame Time: 0.1\n0\n",
         "CHANNELS"},
        {"htr, cut short", "htr", "[Header]\nFileType htr\nDataType HTRS\n", "Unexpected end of file (line 3)"},
        {"trc, cut short", "trc", "PathFileType\t4\t(X/Y/Z)\n", "the file ends before the header's titles"},
        {"asf, no root", "asf", "x\n", "not an ASF file: the first line is no keyword"},
        {"amc, no frame", "amc", "x\n", "not an AMC file: the first line is neither a keyword"},
        {"c3d, cut short", "c3d", std::string(20, '\0'), "not a C3D file: its first block is no C3D header"},
        {"aoa, one line", "aoa", "x\n", "not an AOA file: no header line"},
        {"mcd, one line", "mcd", "x\n", "not an MCD file: no header line"},
        {"brd, one line", "brd", "x\n", "not a BRD file: the first line is no record"},
        {"vpm, one line", "vpm", "x\n", "not a VPM file: the first line does not begin with \"Segment:\""},
        {"mov, one line", "mov", "x\n", "not a MOV file: the first line holds something other than numbers"},
        {"mov, a row cut short", "mov", "0 0 0 6 1 2 3 1 1 1\n1 0 0 6 4\n",
         "a row holds 5 numbers where the first row holds 10: the row is cut short (line 2)"},
        {"trc, a frame cut inside a marker", "trc",
         "PathFileType\t4\t(X/Y/Z)\tw.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
         "OrigDataStartFrame\tOrigNumFrames\n30\t30\t1\t2\tmm\t30\t1\t1\nFrame#\tTime\tA\t\t\tB\n"
         "\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n1\t0\t1\t2\t3\t4\t5\n",
         "frame 1 (from 1) ends inside marker 2: the line is cut short (line 7)"},
        {"obj, vertices and a normal only", "obj", "v 0 0 0\nv 1 0 0\nvn 0 0 1\n",
         "Nothing to import: the file holds 2 vertices and no face"},
        {"dxf, only 2D polylines", "dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nL\n 70\n0\n  0\nVERTEX\n 10\n0\n 20\n0\n"
         "  0\nVERTEX\n 10\n1\n 20\n0\n  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n",
         "the ENTITIES section holds only entities that this reader does not import: 1 2D POLYLINE entity"},
    };

    // Every reader of the registry has its row.
    std::set<std::string> covered;
    for (const Row& row : rows) {
        covered.insert(row.mExtension);
        // Searching for an empty string succeeds in any text, so a row without words would pass on
        // every road without checking anything.
        EXPECT_NE(std::string(row.mWords), "") << row.mName << ": every row names the reason it expects";
    }
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    // Asks the registry rather than a fixed list, so a reader added later fails here until it has
    // a row. The rows still run after such a failure.
    for (int id = 0; id < registry->GetReaderFormatCount(); ++id) {
        const char* extension = registry->GetReaderFormatExtension(id);
        // A reader without an extension is let through, since no file name could select it.
        EXPECT_TRUE(extension == nullptr || covered.count(extension) == 1)
            << "no damaged file for the reader of \"." << extension << "\"";
    }

    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // The running number keeps rows of one extension apart: damaged0.qmt, damaged1.qmt and so
        // on.
        const std::string file = folder + "/damaged" + std::to_string(index++) + "." + row.mExtension;
        WriteFile(file, row.mBytes);
        // Holds the row by reference, so it is valid only within this turn of the loop. Both
        // checks are needed: the words could stand beside a bare reason elsewhere in the same
        // output.
        auto expectReason = [&](const char* road, const std::string& text) {
            SCOPED_TRACE(road);
            EXPECT_TRUE(SaysMoreThanUnidentified(text)) << text;
            EXPECT_NE(text.find(row.mWords), std::string::npos) << text;
        };

        // The library.
        const std::string reason = LibraryReason(file);
        // An empty reason means the file was read. It would also make the searches for the reason
        // below succeed in any output.
        EXPECT_FALSE(reason.empty()) << "the damaged file was read";
        expectReason("library", reason);

        // qmtconvert: its message is the importer's.
        int status = 0;
        const std::string converted =
            RunCommand("'" + std::string(kConvert) + "' '" + file + "' '" + folder + "/out.qmt' 2>&1", status);
        EXPECT_NE(status, 0) << converted;
        EXPECT_NE(converted.find("cannot read"), std::string::npos) << converted;
        EXPECT_NE(converted.find(reason), std::string::npos) << converted;
        expectReason("qmtconvert", converted);

        // The plug-in's import: the host's output and the import log.
        std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
        // The log was deleted just before, so what is read from it afterwards comes from this run
        // and not from the row before. On the first row there may be none to delete, and the
        // result of the deletion is ignored.
        const std::string hosted = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
        // A failed import must also show in the host's exit status, not just in its text, so that
        // scripts notice it.
        EXPECT_NE(status, 0) << hosted;
        EXPECT_NE(hosted.find(reason), std::string::npos) << hosted;
        expectReason("QMTImport", hosted);
        const std::string log = Log("qmthoxalog.txt");
        EXPECT_NE(log.find(reason), std::string::npos) << log;
    }
}

// The counterpart for files that do read: both programs must succeed and still pass on what the
// reader left out or found odd.
TEST_F(FailureReasonRoads, WhatAReaderWarnsReachesQmtconvertAndTheImportReport)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string face = "  0\n3DFACE\n  8\nA\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                             " 12\n0\n 22\n1\n 32\n0\n";
    const std::string line = "  0\nLINE\n  8\nA\n 10\n0\n 11\n1\n";
    // Every file keeps one usable face beside its oddity, so the read succeeds and gives a mesh.
    // In the row with "f 1 2 3 4" corner 4 has no position, and the other three still make a
    // triangle.
    const Row rows[] = {
        {"dxf, lines beside a face", "dxf",
         "  0\nSECTION\n  2\nENTITIES\n" + face + line + line + "  0\nENDSEC\n  0\nEOF\n",
         "the file holds 2 LINE entities, the first on line 27, which this reader does not import"},
        {"obj, a texture coordinate past the end", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n",
         "Line 5: index 2 is past the end of the 1 texture coordinates read so far"},
        {"obj, a corner past the positions", "obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 4\n",
         "Line 4: index 4 is past the end of the 3 positions read so far; 1 face corner is left out"},
        {"dxf, a 2D polyline beside a face", "dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nL\n 70\n0\n  0\nVERTEX\n 10\n0\n  0\nSEQEND\n" + face +
             "  0\nENDSEC\n  0\nEOF\n",
         "the file holds 1 2D POLYLINE entity, on line 5, which this reader does not import"},
        {"dxf, a face without area beside a face", "dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n  8\nA\n 10\n1\n 11\n1\n 12\n1\n" + face +
             "  0\nENDSEC\n  0\nEOF\n",
         "1 3DFACE entity has fewer than three distinct corners or no area on line 5; it is left out"},
        {"dxf, an insert of a block the file lacks beside a face", "dxf",
         "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\nA\n  2\nDoor\n" + face + "  0\nENDSEC\n  0\nEOF\n",
         "the INSERT on line 5 names the block \"Door\", which the file does not define; it is left out"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        const std::string file = folder + "/warned" + std::to_string(index++) + "." + row.mExtension;
        WriteFile(file, row.mBytes);

        int status = 0;
        const std::string converted =
            RunCommand("'" + std::string(kConvert) + "' '" + file + "' '" + folder + "/out.qmt' 2>&1", status);
        EXPECT_EQ(status, 0) << converted;
        // The prefix tells a warning from the error of a failed read; the row's words are checked
        // apart from it, as the import log need not use it.
        EXPECT_NE(converted.find("qmtconvert: warning: "), std::string::npos) << converted;
        EXPECT_NE(converted.find(row.mWords), std::string::npos) << converted;

        // The plug-in's import reads the file and reports the warning in
        // its import log.
        std::remove((folder + "/.qmthoxa/qmthoxalog.txt").c_str());
        const std::string hosted = Host("-c 'QMTImport -f \"" + file + "\"' --counts", status);
        EXPECT_EQ(status, 0) << hosted;
        // The count comes from --counts on a scene that started empty, so the mesh is the one from
        // this file.
        EXPECT_NE(hosted.find("meshes 1"), std::string::npos) << hosted;
        const std::string log = Log("qmthoxalog.txt");
        // Only the log is searched for the warning here; the host's printed output is not required
        // to repeat it.
        EXPECT_NE(log.find(row.mWords), std::string::npos) << log;
    }
}

// Covers the writing side: an export to a version that cannot hold part of the scene succeeds, and
// names the loss on both roads.
TEST_F(FailureReasonRoads, WhatAWriterCannotKeepReachesQmtconvertAndTheExportReport)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    // The example scene has mesh edges, which version 5 cannot hold.
    const std::string source = folder + "/scene.qmt";
    int status = 0;
    // Exported without choosing a version, to serve as the input of qmtconvert below; the
    // assertion ends the test if this fails, as there would be nothing to convert.
    const std::string exported = Host("-q -f scene.hxl -c 'QMTExport -f \"" + source + "\"'", status);
    ASSERT_EQ(status, 0) << exported;

    // The third argument picks the writer by its description; the file name alone would not say
    // which version to write.
    const std::string converted = RunCommand("'" + std::string(kConvert) + "' '" + source + "' '" + folder +
                                                 "/five.qmt' 'QMT 5.0 binary (*.qmt)' 2>&1",
                                             status);
    // Losing the edges is a warning, not a failure, so the status stays 0.
    EXPECT_EQ(status, 0) << converted;
    EXPECT_NE(converted.find("qmtconvert: warning: mesh edges cannot be held by version 5"), std::string::npos)
        << converted;

    // The version and the binary setting must be in force before QMTExport runs, hence the order
    // of the commands within the one -c.
    const std::string hosted =
        Host("-q -f scene.hxl -c 'QMTExportFileVersion QMT53_PL55; QMTExportInAscii -v false; QMTExport -f \"" +
                 folder + "/five-host.qmt\" -exportFormat \"QMT binary (*.qmt)\"'",
             status);
    EXPECT_EQ(status, 0) << hosted;
    const std::string log = Log("qmthoxalog.txt");
    // Searched without qmtconvert's prefix, since the plug-in reports the same words in its own
    // log.
    EXPECT_NE(log.find("mesh edges cannot be held by version 5"), std::string::npos) << log;
}
