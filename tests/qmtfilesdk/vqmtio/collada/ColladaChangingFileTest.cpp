// A Collada file that is cut, grows, is written or is replaced while the
// reader reads it: the read ends with "the file changed while it was read"
// or reads the document that was there, never with a crash (a mapped file
// that shrinks kills the process at the first page it lost). Each change
// is made from another thread at moments from the file's open through the
// read.

#include "ColladaFixture.h"
#include "ReadWhileChanged.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

class ColladaChangingFile : public ColladaFixture
{
protected:
    bool ReadWhileChanged(const std::string& path, int after, const std::function<void()>& change)
    {
        return qmttest::ReadWhileChanged(path, after, change, [&] { return Read(path); });
    }
};

} // namespace

TEST_F(ColladaChangingFile, AFileChangedWhileReadIsRefusedOrReadAsItWas)
{
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    const std::string path = std::string(real) + "/changing.dae";
    // 12 MB that the parser has to go through before the scene: a comment.
    const std::string whole =
        Document("<library_geometries>" + Triangle("tri") + "</library_geometries><!-- " +
                     std::string(12 << 20, 'x') + " -->",
                 "<node id=\"n\"><translate>1 2 3</translate><instance_geometry url=\"#tri\"/></node>");
    const off_t size = static_cast<off_t>(whole.size());
    const struct
    {
        const char* change;
        std::function<void()> make;
        bool mayFail; // false: the file read is the one that was there
        // A failed read says the file changed (a file changed after its
        // open is told by its size and time, not by what its bytes parse
        // to); else it may also fail as the cut file it then was.
        bool changedOnly;
    } cases[] = {
        {"cut to nothing", [&] { EXPECT_EQ(truncate(path.c_str(), 0), 0); }, true, false},
        {"cut to a quarter", [&] { EXPECT_EQ(truncate(path.c_str(), size / 4), 0); }, true, false},
        {"cut to half", [&] { EXPECT_EQ(truncate(path.c_str(), size / 2), 0); }, true, false},
        {"cut by one byte", [&] { EXPECT_EQ(truncate(path.c_str(), size - 1), 0); }, true, false},
        {"grown", [&] { EXPECT_EQ(truncate(path.c_str(), size + (1 << 20)), 0); }, true, true},
        {"written over in place",
         [&] {
             const int descriptor = open(path.c_str(), O_WRONLY);
             EXPECT_GE(descriptor, 0);
             EXPECT_EQ(pwrite(descriptor, "yyyy", 4, size - 64), 4);
             close(descriptor);
         },
         true, true},
        {"replaced under its name",
         [&] {
             const std::string other = path + ".new";
             std::ofstream(other, std::ios::binary) << "not a document";
             EXPECT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         false, false},
    };
    // The moments of the change, after the file is opened: before the
    // read begins, and at points through it.
    const int moments[] = {0, 2000, 10000, 40000, 100000};
    for (const auto& c : cases) {
        for (const int after : moments) {
            SCOPED_TRACE(std::string(c.change) + ", " + std::to_string(after) + " us after the open");
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << whole;
            }
            scene->Clear();
            const bool read = ReadWhileChanged(path, after, c.make);
            if (read) {
                // What was there: the node in its place.
                ASSERT_NE(Find("n"), nullptr) << messages;
                EXPECT_NEAR(Find("n")->GetGlobalFromDefaultTake().GetT()[1], 2.0, 1e-6);
                continue;
            }
            EXPECT_TRUE(c.mayFail) << error << messages;
            // Changed under the read, or (changed before the read began)
            // read as the file it then was.
            const bool changed = error.find("the file changed while it was read") != std::string::npos;
            const bool cut = (error.find("not well-formed XML") != std::string::npos ||
                                       error.find("not an XML document") != std::string::npos ||
                                       error.find("The file is empty: it holds no XML document") != std::string::npos);
            EXPECT_TRUE(changed || (cut && !c.changedOnly)) << error;
            EXPECT_NE(messages.find("ERROR: Unable to parse xml/dae file: "), std::string::npos) << messages;
        }
    }
}
