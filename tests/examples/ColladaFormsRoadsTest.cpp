// Collada forms of other programs through the roads a user takes: the
// plug-in's QMTImport in the host, and qmtconvert writing our own Collada
// of each, which the host imports again. Images declared in an effect's
// scopes, surfaces given by "init_planar", several libraries of a kind,
// per-vertex UVs, valid forms once refused and links into another document
// each bring their mesh with its texture, in its place, and nothing fails.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace roadprograms;

class ColladaFormsRoads : public PeerFolderTest
{
protected:
    ColladaFormsRoads() : PeerFolderTest("/tmp/daeformsXXXXXX") {}

    static std::string Form(const std::string& name)
    {
        return std::string(QMT_TEST_DATA_DIR) + "/../qmtfilesdk/vqmtio/collada/fixtures/forms/" + name;
    }

    // Imports the file into an empty scene and prints the counts and the
    // scene's canonical text; the output, the exit status in status.
    std::string Import(const std::string& file, int& status)
    {
        return RunCommand(std::string("'") + kHoxa + "' -q --empty-scene -p '" + kPlugin + "' -c 'QMTImport -f \"" +
                              file + "\"' --counts --dump 2>&1",
                          status);
    }

    // The count of a kind in the host's --counts line.
    static int Count(const std::string& log, const std::string& name)
    {
        const size_t line = log.rfind("cameras ");
        if (line == std::string::npos)
            return -1;
        std::istringstream counts(log.substr(line, log.find('\n', line) - line));
        std::string word;
        int value = 0;
        while (counts >> word >> value) {
            if (word == name)
                return value;
        }
        return -1;
    }
};

} // namespace

TEST_F(ColladaFormsRoads, EveryFormImportsWithItsTextureDirectlyAndThroughQmtconvert)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    const struct
    {
        const char* file;
        int meshes;
        int lights;
    } cases[] = {{"image_in_effect.dae", 1, 0}, {"image_in_profile.dae", 1, 0}, {"two_libraries.dae", 1, 0},
                 {"vertex_inputs.dae", 1, 0},   {"valid_forms.dae", 2, 0},      {"linked_scene.dae", 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string converted = folder + "/converted_" + c.file;
        int status = 0;
        const std::string log = RunCommand(std::string("'") + kConvert + "' '" + Form(c.file) + "' '" + converted +
                                               "' 2>&1",
                                           status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        for (const std::string& file : {Form(c.file), converted}) {
            SCOPED_TRACE(file);
            const std::string imported = Import(file, status);
            EXPECT_EQ(status, 0) << imported;
            EXPECT_EQ(imported.find("ERROR"), std::string::npos) << imported;
            EXPECT_EQ(Count(imported, "meshes"), c.meshes) << imported;
            EXPECT_EQ(Count(imported, "textures"), 1) << imported;
            EXPECT_EQ(Count(imported, "lights"), c.lights) << imported;
            // The texture's file, and the textured mesh's place.
            EXPECT_NE(imported.find("forms/maps/wood.png\""), std::string::npos) << imported;
            EXPECT_NE(imported.find("value \"translate.translateY\" 2\n"), std::string::npos) << imported;
        }
    }
}
