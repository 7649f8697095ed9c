// qmtconvert refuses an output that is its input file, a scene file it
// reads, whatever the name or link that reaches it, with every writer of the
// registry, before anything is written: the input keeps its bytes and
// nothing is left beside it.

#include "../common/TargetKinds.h"
#include "RoadPrograms.h"
#include "../interop/PeerPrograms.h"
#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtIOPluginRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace roadprograms;


class OutputIsInput : public PeerFolderTest
{
protected:
    OutputIsInput() : PeerFolderTest("/tmp/outputisinputXXXXXX") {}
};

TEST_F(OutputIsInput, QmtconvertRefusesItsInputAsItsOutputWithEveryWriter)
{
    ASSERT_NE(kConvert[0], '\0') << "qmtconvert is not part of this build";
    // A real scene file, one that qmtconvert reads: a triangle made a
    // version-6 QMT file.
    const std::string triangle = folder + "/triangle.obj";
    {
        std::ofstream out(triangle, std::ios::binary);
        out << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    }
    const std::string input = folder + "/scene.qmt";
    int status = 0;
    std::string log = RunCommand(std::string("'") + kConvert + "' '" + triangle + "' '" + input + "' 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    ASSERT_EQ(unlink(triangle.c_str()), 0);
    const std::string bytes = ReadWhole(input);
    ASSERT_FALSE(bytes.empty());
    // It reads: written to a name of its own, it converts.
    log = RunCommand(std::string("'") + kConvert + "' '" + input + "' '" + folder + "/copy.obj' 2>&1", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    ASSERT_EQ(unlink((folder + "/copy.obj").c_str()), 0);
    unlink((folder + "/copy.mtl").c_str());

    ASSERT_EQ(link(input.c_str(), (folder + "/other.obj").c_str()), 0);
    ASSERT_EQ(symlink("scene.qmt", (folder + "/link.dae").c_str()), 0);
    const std::set<std::string> before = targetkinds::NamesIn(folder);

    struct Case
    {
        std::string mOutput;
        std::string mDescription;
    };
    std::vector<Case> cases;
    // The same name with every writer of the registry.
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id)
        cases.push_back({input, registry->GetWriterFormatDescription(id)});
    // A hard link to the file, a symbolic link to it, and the name that a
    // QMT writer makes the file's by adding ".qmt", also with "./" and a
    // folder on the way.
    cases.push_back({folder + "/other.obj", ""});
    cases.push_back({folder + "/other.obj", "QMT ascii (*.qmt)"});
    cases.push_back({folder + "/link.dae", ""});
    cases.push_back({folder + "/scene", "QMT binary (*.qmt)"});
    cases.push_back({folder + "/./scene", "QMT 7.0 ascii (*.qmt)"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mOutput + " as " + c.mDescription);
        std::string command = std::string("'") + kConvert + "' '" + input + "' '" + c.mOutput + "'";
        if (!c.mDescription.empty())
            command += " '" + c.mDescription + "'";
        log = RunCommand(command + " 2>&1", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << log;
        EXPECT_NE(log.find("is the input file \"" + input + "\""), std::string::npos) << log;
        EXPECT_TRUE(ReadWhole(input) == bytes) << "the input file changed";
        EXPECT_EQ(targetkinds::NamesIn(folder), before);
    }
}

} // namespace
