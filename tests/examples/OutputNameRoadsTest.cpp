// Output names that qmtconvert takes at their word: a name of dots and the
// writer's extension ("..obj") is refused like ".obj", since it would make
// hidden files; an OBJ name too long for the system says so, as the QMT
// writer does; a backslash is a character of a file name, not a folder
// separator, so "back\slash.obj" and "back\slash.qmt" (each QMT form) are
// one file in the current folder, which qmtconvert reads back by that name.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

using namespace roadprograms;

// The names in a folder, "." and ".." left out.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

class OutputNameRoads : public PeerFolderTest
{
protected:
    OutputNameRoads() : PeerFolderTest("/tmp/outputnamesXXXXXX") {}

    void SetUp() override
    {
        PeerFolderTest::SetUp();
        // A triangle with a material, so that an OBJ write makes a library.
        std::ofstream(folder + "/in.mtl") << "newmtl red\nKd 1 0 0\n";
        std::ofstream(folder + "/in.obj") << "mtllib in.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
    }

    // qmtconvert in.obj to the output name, run in the scratch folder; its
    // stdout and stderr together, and whether it exited with 0.
    std::string Convert(const std::string& output, bool& succeeded)
    {
        int status = 0;
        const std::string log =
            RunCommand("cd '" + folder + "' && '" + kConvert + "' in.obj '" + output + "' 2>&1", status);
        succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return log;
    }
};
} // namespace

TEST_F(OutputNameRoads, NamesOfHiddenFilesAreRefusedWithTheExtensionAloneAmongThem)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::set<std::string> before = NamesIn(folder);
    struct Case
    {
        const char* mName;
        const char* mReason;
    };
    const Case cases[] = {
        {".obj", "the name \".obj\" is only an extension, with no name before it (it would be a hidden file): give "
                 "the file a name, as in \"scene.obj\""},
        {"..obj", "the name \"..obj\" is only dots and an extension, with no name before it (it would be a hidden "
                  "file): give the file a name, as in \"scene.obj\""},
        {"...qmt", "the name \"...qmt\" is only dots and an extension"},
        {"..DXF", "the name \"..DXF\" is only dots and an extension"},
        // Any other name that begins with a dot is hidden, and so are the
        // files beside it ("._.mtl", ".obj.mtl").
        {". .obj", "the name \". .obj\" begins with a dot (it would be a hidden file): give the file a name that "
                   "does not, as in \"scene.obj\""},
        {".obj.obj", "the name \".obj.obj\" begins with a dot (it would be a hidden file)"},
        {"..a.obj", "the name \"..a.obj\" begins with a dot (it would be a hidden file)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mName);
        bool succeeded = true;
        const std::string log = Convert(test.mName, succeeded);
        EXPECT_FALSE(succeeded) << log;
        EXPECT_NE(log.find(test.mReason), std::string::npos) << log;
        EXPECT_EQ(NamesIn(folder), before) << "nothing written";
    }
    // Dots after the first character are part of a name.
    bool succeeded = false;
    const std::string log = Convert("a..obj", succeeded);
    EXPECT_TRUE(succeeded) << log;
}

TEST_F(OutputNameRoads, AnObjNameTooLongSaysSo)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::set<std::string> before = NamesIn(folder);
    for (const size_t length : {size_t(252), size_t(300)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length, 'a') + ".obj";
        bool succeeded = true;
        const std::string log = Convert(name, succeeded);
        EXPECT_FALSE(succeeded) << log;
        EXPECT_NE(log.find("Unable to create file " + name + ": File name too long"), std::string::npos) << log;
        EXPECT_EQ(log.find("former file"), std::string::npos) << log;
        EXPECT_EQ(NamesIn(folder), before) << "nothing written";
    }
}

TEST_F(OutputNameRoads, ABackslashIsACharacterOfTheName)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string name = "back\\slash.obj";
    bool succeeded = false;
    const std::string log = Convert(name, succeeded);
    EXPECT_TRUE(succeeded) << log;
    EXPECT_EQ(log.find("Folder not found"), std::string::npos) << log;
    EXPECT_EQ(NamesIn(folder).count(name), 1u) << "one file of that name in the folder";
    EXPECT_EQ(NamesIn(folder).count("back"), 0u);
    // Its library has a name that OBJ readers take as one file, and says so.
    EXPECT_EQ(NamesIn(folder).count("back_slash.mtl"), 1u);
    EXPECT_NE(ReadWhole(folder + "/" + name).find("\nmtllib back_slash.mtl\n"), std::string::npos);
    EXPECT_NE(log.find("warning: The material library is written as \"back_slash.mtl\""), std::string::npos) << log;
}

TEST_F(OutputNameRoads, ABackslashIsACharacterOfAQmtName)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const std::string name = "back\\slash.qmt";
    // Version 6 (the default), 5 and 7; binary, ASCII and encrypted.
    const char* const forms[] = {"QMT binary (*.qmt)",     "QMT ascii (*.qmt)",        "QMT encrypted (*.qmt)",
                                 "QMT 5.0 binary (*.qmt)", "QMT 5.0 ascii (*.qmt)",    "QMT 7.0 binary (*.qmt)",
                                 "QMT 7.0 ascii (*.qmt)",  "QMT 7.0 encrypted (*.qmt)"};
    const std::set<std::string> before = NamesIn(folder);
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        bool succeeded = false;
        std::string log = Convert(name + "' '" + form, succeeded);
        EXPECT_TRUE(succeeded) << log;
        std::set<std::string> expected = before;
        expected.insert(name);
        EXPECT_EQ(NamesIn(folder), expected) << "one file of that name, nothing named \"back\"";

        // Read back by the same name: the triangle and its material are whole.
        int status = 0;
        log = RunCommand("cd '" + folder + "' && '" + kConvert + "' '" + name + "' round.obj 2>&1", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        const std::string obj = ReadWhole(folder + "/round.obj");
        size_t corners = 0;
        for (size_t at = obj.find("\nv "); at != std::string::npos; at = obj.find("\nv ", at + 1))
            ++corners;
        EXPECT_EQ(corners, 3u) << obj;
        EXPECT_NE(obj.find("\nf "), std::string::npos) << obj;
        EXPECT_NE(obj.find("\nusemtl red\n"), std::string::npos) << obj;
        EXPECT_NE(ReadWhole(folder + "/round.mtl").find("\nKd 1.000000 0.000000 0.000000\n"), std::string::npos);

        for (const std::string& written : NamesIn(folder))
            if (before.count(written) == 0)
                std::remove((folder + "/" + written).c_str());
    }
}
