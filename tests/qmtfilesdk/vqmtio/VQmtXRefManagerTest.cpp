/*
 * Checks how urls of referenced files are found again: in the folder of the document, in named
 * projects, and by bare file name. The XRefTest fixture builds a real folder tree under a
 * temporary root, because resolving looks at the files that exist. A test lays out folders and
 * files, registers projects or stores document urls, and then compares the resolved path with one
 * written out from the root. The last test goes through the resolver interface and shows that
 * separately created resolvers share no projects.
 */
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtXRefManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The expected paths are written out; a cleaned absolute path begins with
// one slash, as the temporary root does.

// A folder tree in the temporary folder, removed at the end.
class XRefTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folderTemplate[] = "/tmp/qmtxrefXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        root = folderTemplate;
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        // The tests store document urls in this object, so the scene must have one whether or not
        // Create made it.
        if (scene->GetDocumentInfo() == nullptr)
            scene->SetDocumentInfo(VQmtDocumentInfo::Create(manager, ""));
    }
    void TearDown() override
    {
        // The scene goes before the manager it was created with, and the folder tree last.
        scene->Destroy();
        manager->Destroy();
        VDirectoryRemove(root.c_str(), true);
    }
    // mkdir makes one level only, so a parent has to be made by an earlier call: "b" before
    // "b/maps". The full path is returned for use as a project url.
    std::string Folder(const std::string& relative)
    {
        const std::string path = root + "/" + relative;
        mkdir(path.c_str(), 0700);
        return path;
    }
    // Makes an empty file, as the lookups tested here depend on its presence and not on its
    // content. Its folder must exist already.
    std::string File(const std::string& relative)
    {
        const std::string path = root + "/" + relative;
        FILE* file = fopen(path.c_str(), "wb");
        if (file != nullptr)
            fclose(file);
        return path;
    }

    std::string root;
    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    VQmtXRefManager xref;
};

} // namespace

TEST_F(XRefTest, UrlListsOfAProperty)
{
    VQmtProperty urls = VQmtProperty::Create(scene, "Urls", DTString, "Urls");
    VString value("a.png|./b.png|c.png");
    ASSERT_TRUE(urls.Set(&value, eQmtString));
    EXPECT_EQ(VQmtXRefManager::GetUrlCount(urls), 3);
    // Indexes start at 0 and the url comes back cleaned, without its "./". One index past the end
    // gives an empty string.
    EXPECT_STREQ(VQmtXRefManager::GetUrl(urls, 1), "b.png");
    EXPECT_TRUE(VQmtXRefManager::IsRelativeUrl(urls, 2));
    EXPECT_STREQ(VQmtXRefManager::GetUrl(urls, 3), "");
}

TEST_F(XRefTest, ProjectsAreUniqueByExactName)
{
    // The second call has the same name and replaces the url, cleaned from "/second/./x" to
    // "/second/x". The third differs in letter case and is a project of its own, which makes two.
    xref.AddXRefProject("Textures", "/first");
    xref.AddXRefProject("Textures", "tga", "/second/./x");
    xref.AddXRefProject("textures", "/third");
    ASSERT_EQ(xref.GetXRefProjectCount(), 2);
    EXPECT_STREQ(xref.GetXRefProjectUrl("Textures"), "/second/x");
    EXPECT_EQ(xref.GetXRefProjectName(2), nullptr);
    EXPECT_EQ(xref.GetXRefProjectUrl("TEXTURES"), nullptr);
    EXPECT_TRUE(xref.RemoveXRefProject("Textures"));
    // Removing a project closes the gap: "textures" moves from index 1 to 0.
    EXPECT_STREQ(xref.GetXRefProjectName(0), "textures");
    EXPECT_FALSE(xref.RemoveXRefProject("Textures"));
}

TEST_F(XRefTest, RelativeUrlsResolveInProjectsThenByBareName)
{
    const std::string projectA = Folder("a");
    const std::string projectB = Folder("b");
    Folder("b/maps");
    File("b/maps/wood.tga");
    File("a/stone.tga");
    xref.AddXRefProject("A", projectA.c_str());
    xref.AddXRefProject("B", projectB.c_str());

    VString resolved;
    // Project A has no maps folder, so the search goes on to B.
    ASSERT_TRUE(xref.GetResolvedUrl("maps/wood.tga", resolved));
    EXPECT_STREQ(resolved, (root + "/b/maps/wood.tga").c_str());
    // No project holds "old/stone.tga", so the folder part is dropped and "stone.tga" is found
    // directly in A.
    ASSERT_TRUE(xref.GetResolvedUrl("old/stone.tga", resolved));
    EXPECT_STREQ(resolved, (root + "/a/stone.tga").c_str());
    EXPECT_FALSE(xref.GetResolvedUrl("missing/./none.tga", resolved));
    // The bare name was searched last and is what is left.
    EXPECT_STREQ(resolved, "none.tga");
    VString untouched("kept");
    // A null url is refused before the result is touched, unlike a failed search, which overwrites
    // it.
    EXPECT_FALSE(xref.GetResolvedUrl(nullptr, untouched));
    EXPECT_STREQ(untouched, "kept");
}

TEST_F(XRefTest, DocumentFoldersComeBeforeProjects)
{
    Folder("scenes");
    Folder("scenes/tex");
    File("scenes/tex/brick.tga");
    const std::string project = Folder("project");
    Folder("project/tex");
    File("project/tex/wood.tga");
    xref.AddXRefProject("P", project.c_str());
    VQmtDocumentInfo* info = scene->GetDocumentInfo();
    ASSERT_TRUE(XRefSetDocumentInfoUrl(info, kDocumentUrlProperty, (root + "/scenes/shot.qmt").c_str()));

    // A relative url found beside the document, not cleaned.
    VString resolved;
    ASSERT_TRUE(xref.GetResolvedUrl("tex/brick.tga", scene, resolved));
    EXPECT_STREQ(resolved, (root + "/scenes/tex/brick.tga").c_str());

    // A missing absolute url is looked up relative to the document's folder
    // in the projects.
    const std::string moved = root + "/scenes/tex/wood.tga";
    // Seen from the scenes folder the missing file is "tex/wood.tga", and that path exists in the
    // project. Without a document there is no folder to take it relative to, so the next call
    // fails and hands back the url as given.
    ASSERT_TRUE(xref.GetResolvedUrl(moved.c_str(), scene, resolved));
    EXPECT_STREQ(resolved, (root + "/project/tex/wood.tga").c_str());
    EXPECT_FALSE(xref.GetResolvedUrl(moved.c_str(), nullptr, resolved));
    EXPECT_STREQ(resolved, moved.c_str());
    EXPECT_FALSE(xref.GetResolvedUrl("", scene, resolved));
    EXPECT_STREQ(resolved, "");

    // Passing true gives the folder that goes with the document, "shot.qmd/" for "shot.qmt".
    // XRefGetDocumentUrl does not read the property set above and so answers with an empty string.
    EXPECT_STREQ(XRefGetDocumentLastSavedUrl(scene, true), (root + "/scenes/shot.qmd/").c_str());
    EXPECT_STREQ(XRefGetDocumentUrl(scene, false), "");
}

TEST_F(XRefTest, FirstMatchingUrlComparesPrefixAndExtensionWithoutCase)
{
    Folder("scenes");
    Folder("scenes/Tex");
    // A folder whose name fits both the prefix and the extension; it must not be taken for a
    // matching file.
    Folder("scenes/Tex/brick_old.jpg");
    File("scenes/Tex/BRICK_01.png");
    File("scenes/Tex/BRICK_01.jpg");
    XRefSetDocumentInfoUrl(scene->GetDocumentInfo(), kSrcDocumentUrlProperty, (root + "/scenes/shot.qmt").c_str());

    VString resolved;
    // "brick" fits BRICK_01 and ".JPG" fits "jpg", with or without the dot. The png file fails on
    // its extension.
    ASSERT_TRUE(xref.GetFirstMatchingUrl("Tex/brick", ".JPG", scene, resolved));
    EXPECT_STREQ(ExtractFileName(resolved, true), "BRICK_01.jpg");
    EXPECT_FALSE(xref.GetFirstMatchingUrl("Tex/brick", "tga", scene, resolved));
    // A relative prefix needs a document to start from; the absolute one below does not.
    EXPECT_FALSE(xref.GetFirstMatchingUrl("Tex/brick", "jpg", nullptr, resolved));
    const std::string absolute = root + "/scenes/Tex/brick";
    ASSERT_TRUE(xref.GetFirstMatchingUrl(absolute.c_str(), "jpg", nullptr, resolved));
    EXPECT_STREQ(ExtractFileName(resolved, true), "BRICK_01.jpg");
}

TEST_F(XRefTest, DocumentProjectUsesTheEmbeddedFolder)
{
    EXPECT_FALSE(xref.AddXRefProject(static_cast<VQmtDocument*>(nullptr)));
    // The scene has no document url yet, so there is nothing to derive a project folder from.
    EXPECT_FALSE(xref.AddXRefProject(scene));
    XRefSetDocumentInfoUrl(scene->GetDocumentInfo(), kSrcDocumentUrlProperty, "/data/shot.qmt");
    ASSERT_TRUE(xref.AddXRefProject(scene));
    EXPECT_STREQ(xref.GetXRefProjectUrl("Scene"), "/data/shot.qmd");
    // A stored embedded folder takes precedence over the one derived from the document url. The
    // project is named after the scene both times, so the second call replaces the first and the
    // count stays 1.
    XRefSetDocumentInfoUrl(scene->GetDocumentInfo(), kDocumentEmbeddedUrlProperty, "/media/shot");
    ASSERT_TRUE(xref.AddXRefProject(scene));
    EXPECT_EQ(xref.GetXRefProjectCount(), 1);
    EXPECT_STREQ(xref.GetXRefProjectUrl("Scene"), "/media/shot");
}

// The scene reaches cross references through the resolver interface only:
// the manager's resolver is its cross-reference manager, and the installed
// factory makes fresh, independent resolvers without projects.
TEST_F(XRefTest, ResolversSeenThroughTheInterface)
{
    const std::string project = Folder("p");
    File("p/wood.tga");

    IQmtXRefResolver* shared = manager->GetXRefResolver();
    ASSERT_EQ(shared, static_cast<IQmtXRefResolver*>(manager->GetXRefManager()));

    std::unique_ptr<IQmtXRefResolver> first = IQmtXRefResolver::Create();
    std::unique_ptr<IQmtXRefResolver> second = IQmtXRefResolver::Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());

    VString resolved;
    // The file exists, but a new resolver has no project to look in.
    EXPECT_FALSE(first->GetResolvedUrl("wood.tga", resolved));
    ASSERT_TRUE(first->AddXRefProject("P", project.c_str()));
    ASSERT_TRUE(first->GetResolvedUrl("wood.tga", resolved));
    EXPECT_STREQ(resolved, (root + "/p/wood.tga").c_str());
    // The project was added to the first resolver alone, so neither the second nor the manager's
    // own may know it.
    EXPECT_FALSE(second->GetResolvedUrl("wood.tga", resolved));
    EXPECT_EQ(shared->GetXRefProjectUrl("P"), nullptr);
    EXPECT_TRUE(first->RemoveXRefProject("P"));
    EXPECT_FALSE(first->GetResolvedUrl("wood.tga", resolved));
}
