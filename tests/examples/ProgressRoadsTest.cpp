// The host's progress bar moves while the library reads or writes a long
// file through the plug-in: its status shows the percentage of the read
// ("Reading file...  40%") and of the write ("Writing output file...  40%"),
// so that the host prints each value.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>

using namespace roadprograms;

namespace {

class ProgressRoads : public PeerFolderTest
{
protected:
    ProgressRoads() : PeerFolderTest("/tmp/progressroadsXXXXXX") {}
};

// A grid of 22,500 quads imported, exported as DXF and the DXF imported
// again: five values and more between the start and the end of the
// library's part (10 and 90 %) for the write and for the read of the DXF
// file (the OBJ file is read in a few blocks of 1 MiB).
TEST_F(ProgressRoads, TheHostsBarMovesWhileTheLibraryWritesAndReads)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string grid = folder + "/grid.obj";
    WriteQuadGridObj(grid, 150);
    const std::string dxf = folder + "/grid.dxf";
    int status = 0;
    const std::string exported =
        RunCommand(EmptySceneHost(folder, "-c 'QMTImport -f \"" + grid + "\"' -c 'QMTExport -f \"" + dxf +
                                              "\" -exportFormat \"Draftel DXF (*.dxf)\"'"),
                   status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << exported;
    EXPECT_GE(PercentsAfter(exported, "Progress: Writing output file...  ", 10, 90).size(), 5u) << exported;

    const std::string imported = RunCommand(EmptySceneHost(folder, "-c 'QMTImport -f \"" + dxf + "\"'"), status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << imported;
    EXPECT_GE(PercentsAfter(imported, "Progress: Reading file...  ", 10, 90).size(), 5u) << imported;
}

} // namespace
