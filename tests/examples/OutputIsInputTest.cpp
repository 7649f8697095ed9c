// qmtconvert refuses an output that is its input file, whatever the name or
// link that reaches it, with every writer of the registry, before anything
// is written: the input keeps its bytes and nothing is left beside it.

#include "../common/TargetKinds.h"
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

#ifdef QMT_CONVERT_PROGRAM
const char kConvert[] = QMT_CONVERT_PROGRAM;
#else
const char kConvert[] = "";
#endif

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputIsInput : public PeerFolderTest
{
protected:
    OutputIsInput() : PeerFolderTest("/tmp/outputisinputXXXXXX") {}
};

TEST_F(OutputIsInput, QmtconvertRefusesItsInputAsItsOutputWithEveryWriter)
{
    ASSERT_NE(kConvert[0], '\0') << "qmtconvert is not part of this build";
    // The input is never read: any bytes under a name a reader takes.
    const std::string input = folder + "/scene.qmt";
    {
        std::ofstream out(input, std::ios::binary);
        out << "the user's scene";
    }
    ASSERT_EQ(link(input.c_str(), (folder + "/other.obj").c_str()), 0);
    ASSERT_EQ(symlink("scene.qmt", (folder + "/link.dae").c_str()), 0);
    const std::set<std::string> before = targetkinds::NamesIn(folder);

    struct Case
    {
        std::string mOutput;
        std::string mDescription;
    };
    std::vector<Case> cases;
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(registry, nullptr);
    for (int id = 0; id < registry->GetWriterFormatCount(); ++id)
        cases.push_back({input, registry->GetWriterFormatDescription(id)});
    // Another name of the file, a link to it, and the name a QMT writer
    // makes by adding ".qmt".
    cases.push_back({folder + "/other.obj", ""});
    cases.push_back({folder + "/link.dae", ""});
    cases.push_back({folder + "/scene", "QMT binary (*.qmt)"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mOutput + " as " + c.mDescription);
        std::string command = std::string("'") + kConvert + "' '" + input + "' '" + c.mOutput + "'";
        if (!c.mDescription.empty())
            command += " '" + c.mDescription + "'";
        int status = 0;
        const std::string log = RunCommand(command + " 2>&1", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << log;
        EXPECT_NE(log.find("is the input file \"" + input + "\""), std::string::npos) << log;
        EXPECT_EQ(Bytes(input), "the user's scene");
        EXPECT_EQ(targetkinds::NamesIn(folder), before);
    }
}

} // namespace
