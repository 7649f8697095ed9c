// A hierarchy as deep as a file makes it must not need a stack as deep: a
// process near its memory limit cannot grow its stack, so a walk that
// recursed a level a node crashed there. Every road runs here with a stack
// of 512 KB, far below what a level a node of the old walks needed for
// these files: qmtconvert reading and writing them, the host's import and
// merge import of them and its export of what it imported. The host holds
// hierarchies as deep as its paths go: a deeper file is refused with that
// reason, on a stack of 256 KB.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/wait.h>

// A namespace of its own: the program batches its sources.
namespace deephierarchyroads {

using namespace roadprograms;

// The stack every road gets (KB), and the seconds after which a road is
// stopped as hung.
constexpr int kStackKb = 512;
constexpr int kWatchdogSeconds = 600;
constexpr int kBones = 999;

// An Acclaim skeleton whose bones b1 .. bN hang one below the other.
std::string AsfChain(int bones)
{
    std::string text = ":version 1.10\n:name chain\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                       ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                       ":bonedata\n";
    for (int i = 1; i <= bones; ++i)
        text += "  begin\n    id " + std::to_string(i) + "\n    name b" + std::to_string(i) +
                "\n    direction 0 1 0\n    length 1\n    axis 0 0 0 XYZ\n    dof rx\n  end\n";
    text += ":hierarchy\n  begin\n    root b1\n";
    for (int i = 1; i < bones; ++i)
        text += "    b" + std::to_string(i) + " b" + std::to_string(i + 1) + "\n";
    return text + "  end\n";
}

// A QMT ASCII file of nodes c0 .. cN-1, each the child of the one before.
std::string QmtChain(int nodes)
{
    std::string text = "; QMT 6.1.0 project file\n\nQMTHeaderExtension:  {\n    QMTHeaderVersion: 1003\n"
                       "    QMTVersion: 6100\n}\n\nDefinitions:  {\n    Version: 100\n    Count: " +
                       std::to_string(nodes) +
                       "\n    ObjectType: \"Model\" {\n        Count: " + std::to_string(nodes) +
                       "\n    }\n}\n\nObjects:  {\n";
    for (int i = 0; i < nodes; ++i)
        text += "    Model: \"Model::c" + std::to_string(i) + "\", \"Null\" {\n        Version: 232\n    }\n";
    text += "}\n\nConnections:  {\n    Connect: \"OO\", \"Model::c0\", \"Model::Scene\"\n";
    for (int i = 1; i < nodes; ++i)
        text +=
            "    Connect: \"OO\", \"Model::c" + std::to_string(i) + "\", \"Model::c" + std::to_string(i - 1) + "\"\n";
    return text + "}\n";
}

class DeepHierarchyRoads : public PeerFolderTest
{
protected:
    DeepHierarchyRoads() : PeerFolderTest("/tmp/deeproadsXXXXXX") {}

    void SetUp() override
    {
        PeerFolderTest::SetUp();
        std::ofstream(folder + "/chain.asf", std::ios::binary) << AsfChain(kBones);
        // Nodes n0 .. n99, each inside the one before and each holding an
        // instance of one triangle.
        std::ofstream(folder + "/nest.dae", std::ios::binary)
            << ReadWhole(std::string(QMT_TEST_DATA_DIR) + "/deep_nodes.dae");
    }

    // The command in the scratch folder (also the host's home) under the
    // small stack and the watchdog; its output and errors together.
    std::string Run(const std::string& command, int& status)
    {
        return RunCommand("cd '" + folder + "' && export HOME='" + folder + "' HOXA_PLUG_IN_PATH= && ulimit -s " +
                              std::to_string(stackKb) + " && timeout " + std::to_string(kWatchdogSeconds) + " " +
                              command + " 2>&1",
                          status);
    }

    std::string Convert(const std::string& from, const std::string& to, int& status)
    {
        return Run(std::string("'") + kConvert + "' '" + from + "' '" + to + "'", status);
    }

    std::string Host(const std::string& arguments, int& status)
    {
        return Run(std::string("'") + kHoxa + "' -q --empty-scene -p '" + kPlugin + "' " + arguments, status);
    }

    std::string Read(const std::string& name) const { return ReadWhole(folder + "/" + name); }

    int stackKb = kStackKb;
};

bool Succeeded(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// qmtconvert: the chain read from the skeleton file and from a QMT file of
// it, written as BVH, QMT, Collada and HTR; the nested nodes read from Collada
// and written as QMT and OBJ. Each written file holds the deepest node.
TEST_F(DeepHierarchyRoads, QmtconvertReadsAndWritesDeepHierarchies)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    int status = 0;
    std::string log = Convert("chain.asf", "chain.qmt", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    log = Convert("nest.dae", "nest.qmt", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    struct Case
    {
        const char* from;
        const char* to;
        const char* deepest;
    };
    const Case cases[] = {
        {"chain.asf", "chain.bvh", "b999"},   {"chain.qmt", "again.bvh", "b999"},
        {"chain.qmt", "chain.dae", "b999"},   {"chain.qmt", "again.qmt", "b999"},
        {"chain.qmt", "chain.htr", "b999"},
        {"nest.qmt", "nest.obj", "n99"},      {"nest.qmt", "nest.dae", "n99"},
        {"nest.qmt", "nest.3ds", "n99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        log = Convert(c.from, c.to, status);
        ASSERT_TRUE(Succeeded(status)) << log;
        EXPECT_NE(Read(c.to).find(c.deepest), std::string::npos);
    }
    // The BVH hierarchy closes every joint it opens, down to the end site.
    const std::string bvh = Read("chain.bvh");
    EXPECT_EQ(CountOf(bvh, "{"), CountOf(bvh, "}"));
    EXPECT_EQ(CountOf(bvh, "End Site"), 1u);
}

// The host: each file imported into an empty scene and merged into the
// example scene, all of its nodes made; the imported chain exported again.
TEST_F(DeepHierarchyRoads, TheHostImportsMergesAndExportsDeepHierarchies)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    int status = 0;
    std::string log = Convert("chain.asf", "chain.qmt", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    struct Case
    {
        const char* file;
        const char* counts;
    };
    const Case cases[] = {
        {"chain.asf", "nodes 1002 "},
        {"chain.qmt", "nodes 1002 "},
        {"nest.dae", "meshes 100 nodes 100 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        log = Host("-c 'QMTImport -f \"" + path + "\"' --counts", status);
        ASSERT_TRUE(Succeeded(status)) << log;
        EXPECT_NE(log.find(c.counts), std::string::npos) << log;
        log = Host("-f '" + std::string(kExamples) + "/scene.hxl' -c 'QMTImportMode -v merge' -c 'QMTImport -f \"" +
                       path + "\"' --counts",
                   status);
        ASSERT_TRUE(Succeeded(status)) << log;
    }
    const std::string imported = "-c 'QMTImport -f \"" + folder + "/chain.qmt\"' ";
    log = Host(imported + "-c 'QMTExport -f \"" + folder + "/host.qmt\"'", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    EXPECT_NE(Read("host.qmt").find("b999"), std::string::npos);
    log = Host(imported + "-c 'QMTExport -f \"" + folder + "/host.dae\" -exportFormat \"Collada DAE (*.dae)\"'",
               status);
    ASSERT_TRUE(Succeeded(status)) << log;
    EXPECT_NE(Read("host.dae").find("b999"), std::string::npos);
    log = Host(imported + "-c 'select -r b1; QMTExport -f \"" + folder +
                   "/host.bvh\" -exportFormat \"Biovision BVH (*.bvh)\"'",
               status);
    ASSERT_TRUE(Succeeded(status)) << log;
    EXPECT_NE(Read("host.bvh").find("b999"), std::string::npos);
}

// A chain deeper than the host's paths go is refused by the import and the
// merge import with its depth and the bound (not cut in two, no name
// doubled, no crash): 100,000 levels, and one level past the bound. A chain
// as deep as the host holds imports whole and merges into a scene; one of
// 5,000 levels exports again as QMT and BVH. All on a stack of 256 KB.
TEST_F(DeepHierarchyRoads, TheHostRefusesAChainDeeperThanItHoldsAndCarriesOneItHolds)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    stackKb = 256;
    std::ofstream(folder + "/deep.qmt", std::ios::binary) << QmtChain(100000);
    std::ofstream(folder + "/over.qmt", std::ios::binary) << QmtChain(10001);
    std::ofstream(folder + "/held.qmt", std::ios::binary) << QmtChain(10000);
    const std::string example = "-f '" + std::string(kExamples) + "/scene.hxl' -c 'QMTImportMode -v merge' ";
    int status = 0;
    struct Case
    {
        const char* file;
        const char* levels;
    } cases[] = {{"deep.qmt", "100000"}, {"over.qmt", "10001"}};
    for (const Case& c : cases) {
        for (const std::string& before : {std::string(), example}) {
            SCOPED_TRACE(std::string(c.file) + (before.empty() ? " imported" : " merged"));
            const std::string log =
                Host(before + "-c 'QMTImport -f \"" + folder + "/" + c.file + "\"' --counts", status);
            ASSERT_TRUE(WIFEXITED(status)) << log;
            EXPECT_EQ(1, WEXITSTATUS(status)) << log;
            EXPECT_NE(log.find(std::string("Nothing was imported from \"") + folder + "/" + c.file +
                               "\": its hierarchy is " + c.levels +
                               " levels deep, more than the 10000 levels the host holds."),
                      std::string::npos)
                << log;
        }
    }
    std::string log = Host("-c 'QMTImport -f \"" + folder + "/held.qmt\"' --counts", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    EXPECT_NE(log.find("nodes 10000 "), std::string::npos) << log;
    log = Host(example + "-c 'QMTImport -f \"" + folder + "/held.qmt\"' --counts", status);
    ASSERT_TRUE(Succeeded(status)) << log;
    // Far deeper than a walk of a frame a level could go on this stack (the
    // host keeps each node's path whole, so a longer one is slow to export).
    std::ofstream(folder + "/chain.qmt", std::ios::binary) << QmtChain(5000);
    log = Host("-c 'QMTImport -f \"" + folder + "/chain.qmt\"' -c 'QMTExport -f \"" + folder +
                   "/again.qmt\"' -c 'select -r c0; QMTExport -f \"" + folder +
                   "/again.bvh\" -exportFormat \"Biovision BVH (*.bvh)\"'",
               status);
    ASSERT_TRUE(Succeeded(status)) << log;
    EXPECT_NE(Read("again.qmt").find("c4999"), std::string::npos);
    // The last node is a locator, which a skeleton leaves out.
    EXPECT_NE(Read("again.bvh").find("JOINT c4998"), std::string::npos);
}

} // namespace deephierarchyroads
