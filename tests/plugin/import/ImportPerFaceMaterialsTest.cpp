// Per-face materials through the import command: an OBJ file whose faces
// alternate between two materials gives each material's shading group
// exactly its faces, each group holding the mesh's faces as one member.

#include "../PluginTestHost.h"

#include "api/HFnDependencyNode.h"
#include "api/HFnSet.h"
#include "api/HFnSingleIndexedComponent.h"
#include "api/HIntArray.h"
#include "api/HItDependencyNodes.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using plugintest::PluginFolderTest;

// The faces of each shading group's mesh members, by the group's shader.
struct Assignment
{
    // A shader gets an entry when its first face is inserted, so a group whose members list no
    // faces appears in mMembers alone.
    std::map<std::string, std::set<int>> mFaces;
    std::map<std::string, unsigned int> mMembers;
};

Assignment FacesByShader()
{
    Assignment result;
    for (HItDependencyNodes groups(HFn::kShadingEngine); !groups.isDone(); groups.next()) {
        HFnDependencyNode group(groups.thisNode());
        HPlugArray sources;
        group.findPlug("surfaceShader").connectedTo(sources, true, false);
        // Groups without a shader on the plug are passed over; the name of the shader node is the
        // key for the results.
        if (sources.length() != 1)
            continue;
        const std::string shader = HFnDependencyNode(sources[0].node()).name().asChar();
        HSelectionList members;
        HFnSet(groups.thisNode()).getMembers(members, false);
        result.mMembers[shader] = members.length();
        for (unsigned int i = 0; i < members.length(); ++i) {
            HDagPath path;
            HObject component;
            members.getDagPath(i, path, component);
            HIntArray faces;
            // A member that is a whole object has no component, and its face list stays empty.
            if (!component.isNull())
                HFnSingleIndexedComponent(component).getElements(faces);
            for (unsigned int f = 0; f < faces.length(); ++f)
                result.mFaces[shader].insert(faces[f]);
        }
    }
    return result;
}

TEST_F(PluginFolderTest, PerFaceMaterialsOfAFileLandInTheirShadingGroups)
{
    {
        // The inner block ends before the import, so both streams are closed and their text is
        // written out by the time the files are read.
        std::ofstream material(mFolder + "/two.mtl");
        material << "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";
        std::ofstream obj(mFolder + "/grid.obj");
        obj << "mtllib two.mtl\n";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                obj << "v " << x << " " << y << " 0\n";
        // OBJ numbers points from 1, so the point at (x, y) is 3 * y + x + 1, and "1 2 5 4" is the
        // lower left quad. Faces count from 0 in file order: red has 0 and 2, blue has 1, 3 and
        // the triangle 4.
        obj << "o grid\n"
               "usemtl red\nf 1 2 5 4\n"
               "usemtl blue\nf 2 3 6 5\n"
               "usemtl red\nf 4 5 8 7\n"
               "usemtl blue\nf 5 6 9 8\nf 5 6 9\n";
    }
    ASSERT_TRUE(Run("QMTImport -f \"" + mFolder + "/grid.obj\"")) << testing::PrintToString(Errors());
    const Assignment assignment = FacesByShader();
    // Both names must be present, since at() below would throw for a missing one.
    ASSERT_EQ(1u, assignment.mFaces.count("red")) << testing::PrintToString(assignment.mFaces);
    ASSERT_EQ(1u, assignment.mFaces.count("blue")) << testing::PrintToString(assignment.mFaces);
    EXPECT_EQ((std::set<int>{0, 2}), assignment.mFaces.at("red"));
    EXPECT_EQ((std::set<int>{1, 3, 4}), assignment.mFaces.at("blue"));
    // Red's faces come from two separate usemtl runs, yet they must form one member and not two.
    EXPECT_EQ(1u, assignment.mMembers.at("red"));
    EXPECT_EQ(1u, assignment.mMembers.at("blue"));
}

} // namespace
