#include "base/files/VPrivateFolder.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The names in a folder, hidden ones included.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `bytes` as `name` in the private folder; the path written.
VString WriteInside(const VPrivateFolder& folder, const char* name, const std::string& bytes)
{
    const VString path = folder.PathOf(name);
    ScratchDir::WriteFile(path.Buffer(), bytes);
    return path;
}

// A file takes the first name nobody has when it is placed: names taken
// after the private folder was made (a file, a dangling link) are passed
// over and kept as they are.
TEST(VPrivateFolder, ANameTakenMeanwhileIsPassedOverAndKept)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "image.tif", "theirs");
    {
        VPrivateFolder folder(VString(dir.Path().c_str()));
        ASSERT_TRUE(folder.IsMade());
        const VString written = WriteInside(folder, "image.tif", "ours");
        EXPECT_EQ(std::string(VPrivateFolder::FreeName((dir / "image.tif").c_str()).Buffer()), dir / "image_1.tif");
        ScratchDir::WriteFile(dir / "image_1.tif", "made meanwhile");
        ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "image_2.tif").c_str()), 0);
        const VString placed = folder.Place(written, (dir / "image.tif").c_str());
        EXPECT_EQ(std::string(placed.Buffer()), dir / "image_3.tif");
    }
    EXPECT_EQ(ScratchDir::ReadFile(dir / "image.tif"), "theirs");
    EXPECT_EQ(ScratchDir::ReadFile(dir / "image_1.tif"), "made meanwhile");
    EXPECT_FALSE(ScratchDir::Exists(dir / "nowhere")) << "the link was not followed";
    EXPECT_EQ(ScratchDir::ReadFile(dir / "image_3.tif"), "ours");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"image.tif", "image_1.tif", "image_2.tif", "image_3.tif"}))
        << "the private folder is gone";
}

// The number goes before the last extension; a name without extension
// takes it at its end; a target in another folder is numbered there.
TEST(VPrivateFolder, NamesAreNumberedBeforeTheExtension)
{
    ScratchDir dir;
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0700), 0);
    const struct
    {
        const char* target;
        const char* second;
    } cases[] = {{"skin.png", "skin_1.png"}, {"readme", "readme_1"}, {"archive.tar.gz", "archive.tar_1.gz"},
                 {"out/skin.png", "out/skin_1.png"}};
    for (const auto& c : cases) {
        const std::string target = dir / c.target;
        VPrivateFolder folder(VString(dir.Path().c_str()));
        EXPECT_EQ(std::string(folder.Place(WriteInside(folder, "x", "first"), target.c_str()).Buffer()), target);
        EXPECT_EQ(std::string(folder.Place(WriteInside(folder, "y", "second"), target.c_str()).Buffer()),
                  dir / c.second);
        EXPECT_EQ(ScratchDir::ReadFile(dir / c.second), "second");
    }
}

// A failed write leaves nothing: the private folder goes with what was
// written in it, and only its own files are placed.
TEST(VPrivateFolder, NothingStaysAfterAFailure)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "outside", "not ours");
    {
        VPrivateFolder folder(VString(dir.Path().c_str()));
        WriteInside(folder, "half.tif", "half written");
        EXPECT_TRUE(folder.Place((dir / "outside").c_str(), (dir / "taken.tif").c_str()).IsEmpty())
            << "a file outside the private folder is not placed";
        EXPECT_TRUE(folder.Place(folder.PathOf("missing.tif"), (dir / "taken.tif").c_str()).IsEmpty());
    }
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"outside"}));

    // A folder that cannot hold a private folder gives none, and no path.
    VPrivateFolder nowhere(VString((dir / "missing/deeper").c_str()));
    EXPECT_FALSE(nowhere.IsMade());
    EXPECT_TRUE(nowhere.PathOf("x.tif").IsEmpty());
}

} // namespace
