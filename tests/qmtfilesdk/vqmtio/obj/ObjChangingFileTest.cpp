// An OBJ file that is cut, grows, is written or is replaced while the
// reader reads it: the read ends with "the file changed while it was read"
// or reads the whole file that was there, never a part of it. Each change
// is made from another thread at moments from the file's open through the
// read.

#include "ObjFixture.h"
#include "ReadWhileChanged.h"

#include "scene/geometry/VQmtMesh.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

class ObjChangingFile : public ObjFixture
{
protected:
    // Polygons of the one mesh read; -1 when the scene holds no one mesh.
    int Polygons() const;
};

// A grid of quads, side by side, in one group: some megabytes of text.
std::string ChangingGrid(int side)
{
    std::string text = "g grid\n";
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            text += "v " + std::to_string(x) + " " + std::to_string(y) + " 0.000000\n";
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * (side + 1) + x + 1;
            text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + side + 2) +
                    " " + std::to_string(a + side + 1) + "\n";
        }
    return text;
}

} // namespace

int ObjChangingFile::Polygons() const
{
    if (scene->GetRootNode()->GetChildCount() != 1)
        return -1;
    const VQmtMesh* mesh = scene->GetRootNode()->GetChild(0)->GetMesh();
    return mesh != nullptr ? mesh->GetPolygonCount() : -1;
}

TEST_F(ObjChangingFile, AFileChangedWhileReadIsRefusedOrReadWhole)
{
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    const std::string path = std::string(real) + "/changing.obj";
    const int side = 300;
    const std::string whole = ChangingGrid(side);
    const off_t size = static_cast<off_t>(whole.size());
    const struct
    {
        const char* change;
        std::function<void()> make;
        bool mayFail; // false: the file read is the one that was there
    } cases[] = {
        {"cut to half", [&] { EXPECT_EQ(truncate(path.c_str(), size / 2), 0); }, true},
        {"cut by one byte", [&] { EXPECT_EQ(truncate(path.c_str(), size - 1), 0); }, true},
        {"grown", [&] { std::ofstream(path, std::ios::binary | std::ios::app) << "v 9 9 9\n"; }, true},
        {"written over in place",
         [&] {
             const int descriptor = open(path.c_str(), O_WRONLY);
             EXPECT_GE(descriptor, 0);
             EXPECT_EQ(pwrite(descriptor, "#", 1, size / 3), 1);
             close(descriptor);
         },
         true},
        {"replaced under its name",
         [&] {
             const std::string other = path + ".new";
             std::ofstream(other, std::ios::binary) << "v 0 0 0\n";
             EXPECT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         false},
    };
    const int moments[] = {0, 5000, 50000};
    for (const auto& c : cases) {
        int refusedAsChanged = 0;
        for (const int after : moments) {
            SCOPED_TRACE(std::string(c.change) + ", " + std::to_string(after) + " us after the open");
            std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
            scene->Clear();
            const bool read = qmttest::ReadWhileChanged(path, after, c.make, [&] { return Read(path); });
            const int polygons = Polygons();
            const std::string reason = error;
            if (read && polygons == side * side)
                continue; // the whole grid that was there
            if (!read && reason.find("the file changed while it was read") != std::string::npos) {
                EXPECT_TRUE(c.mayFail) << reason;
                ++refusedAsChanged;
                continue;
            }
            // A change made between the open and the moment the reader
            // takes the file's stamp is the file the reader read, whole:
            // the answer is then that of reading the changed file, which
            // is still there.
            scene->Clear();
            const bool again = Read(path);
            EXPECT_EQ(read, again) << reason;
            EXPECT_EQ(polygons, Polygons()) << reason;
            if (!read) {
                EXPECT_EQ(reason, error);
            }
        }
        // A change while the reader is at its work is seen as one.
        if (c.mayFail) {
            EXPECT_GT(refusedAsChanged, 0) << c.change;
        }
    }
}
