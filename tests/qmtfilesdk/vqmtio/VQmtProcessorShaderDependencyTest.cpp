/*
 * Runs the shader dependency processor on binding tables whose url property names shader files.
 * The processor copies each shader and the includes it can follow into one flat folder, rewrites
 * the include lines to the new names and puts the paths of the copies into the table. The tests
 * lay out sources in a scratch folder, call ProcessObject, and then read back the copies, the
 * table's urls and the processor's root path. The later tests cover failures and which folders are
 * removed with the processor.
 */
#include "../base/files/ScratchDir.h"
#include "../scene/graph/SceneFixture.h"

#include "base/files/FileSystem.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtProcessorShaderDependency.h"
#include "scene/shading/VQmtBindingTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
// Gives each test a scratch folder for its sources and a processor that has not run yet.
class ShaderDependencyTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // folder and the processor unchecked.
        ASSERT_FALSE(mDir.Path().empty());
        mProcessor = VQmtProcessorShaderDependency::Create(mManager.get(), "DependCrawler");
        ASSERT_NE(nullptr, mProcessor);
    }

    // Writes a source below the scratch folder, making the folders on the way, and returns its
    // full path for use as a url or include.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = mDir / name;
        VEnsureDirectoryExistance(path.c_str());
        ScratchDir::WriteFile(path, bytes);
        return path;
    }

    // A binding table whose urls are one string, with the entries separated by '|'.
    VQmtBindingTable* Table(const std::string& urls)
    {
        VQmtBindingTable* table = VQmtBindingTable::Create(mManager.get(), "table");
        VQmtProperty property = VQmtProperty::Create(table, "DescAbsoluteURL", DTString, "", true);
        const VString value(urls.c_str());
        property.Set(&value, eQmtString);
        return table;
    }

    static std::string Urls(VQmtBindingTable* table)
    {
        VString value;
        table->FindProperty("DescAbsoluteURL").Get(&value, eQmtString);
        // Returned as a std::string, the text is copied before the local VString goes.
        return value.Buffer();
    }

    // Read this after ProcessObject: the tests that name no folder rely on the processor having
    // put its own one there, with a slash at the end.
    std::string Root() const
    {
        VString value;
        mProcessor->RootProcessPath.Get(&value, eQmtString);
        return value.Buffer();
    }

    ScratchDir mDir;
    VQmtProcessorShaderDependency* mProcessor = nullptr;
};
} // namespace

TEST_F(ShaderDependencyTest, IncludesAreCopiedOnceAndRewritten)
{
    const std::string shader = Write("fx/shader.fx", "#include \"a.fxh\"\n  #  include <inc/b.fxh>\nvoid main() {}\n");
    // b.fxh is reached twice, from the shader and from here, and must still end up as one copy.
    Write("fx/a.fxh", "#include \"inc/b.fxh\"\nfloat a;\n");
    Write("fx/inc/b.fxh", "float b;\n");
    VQmtBindingTable* table = Table(shader);
    ASSERT_TRUE(mProcessor->ProcessObject(table));
    const std::string root = Root();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ('/', root.back());
    // The directive is rewritten from the '#' on, with quotes and without the folder, while the
    // two spaces before it and the other lines stay as they were.
    EXPECT_EQ("#include \"a.fxh\"\n  #include \"b.fxh\"\nvoid main() {}\n", ScratchDir::ReadFile(root + "shader.fx"));
    EXPECT_EQ("#include \"b.fxh\"\nfloat a;\n", ScratchDir::ReadFile(root + "a.fxh"));
    EXPECT_EQ("float b;\n", ScratchDir::ReadFile(root + "b.fxh"));
    const std::string urls = Urls(table);
    // The shader's own copy comes first in the list. The order of the includes after it is left
    // open.
    EXPECT_EQ(0u, urls.find(root + "shader.fx|"));
    EXPECT_NE(std::string::npos, urls.find(root + "a.fxh"));
    EXPECT_NE(std::string::npos, urls.find(root + "b.fxh"));

    // A second table naming the same shader gets numbered copies.
    VQmtBindingTable* again = Table(shader);
    ASSERT_TRUE(mProcessor->ProcessObject(again));
    // shader.fx is taken by the first run in the same folder, so the copy is numbered instead of
    // written over it.
    EXPECT_EQ(0u, Urls(again).find(root + "shader1.fx|"));
    EXPECT_EQ(root, Root());
}

TEST_F(ShaderDependencyTest, CommentsAndStringsHoldNoDirectives)
{
    // None of these is a directive to follow: they stand in a line comment, in a block comment
    // over two lines, in a string, after other code on the line, or have their file name on the
    // next line.
    const std::string shader = Write("fx/shader.fx", "// #include \"missing1.h\"\n"
                                                     "/* #include \"missing2.h\"\n#include \"missing3.h\" */\n"
                                                     "const char* s = \"#include \\\"missing4.h\\\"\";\n"
                                                     "x = 1; #include \"missing5.h\"\n"
                                                     "#include\n\"missing6.h\"\n"
                                                     "#define A 1\n");
    VQmtBindingTable* table = Table(shader);
    ASSERT_TRUE(mProcessor->ProcessObject(table));
    // With nothing followed there is nothing to rewrite, so the copy equals the source byte for
    // byte and the url list is the shader alone.
    EXPECT_EQ(ScratchDir::ReadFile(shader), ScratchDir::ReadFile(Root() + "shader.fx"));
    EXPECT_EQ(Root() + "shader.fx", Urls(table));
}

TEST_F(ShaderDependencyTest, IncludesOutsideTheAllowedFoldersAreNotFollowed)
{
    const std::string secret = Write("private/secret.h", "secret");
    // The same file is named by its absolute path and by one that climbs out of the shader's
    // folder.
    const std::string shader = Write("fx/shader.fx", "#include \"" + secret + "\"\n#include \"../private/secret.h\"\n");
    VQmtBindingTable* table = Table(shader);
    // An include that may not be followed is no failure; the shader is still copied.
    ASSERT_TRUE(mProcessor->ProcessObject(table));
    EXPECT_FALSE(ScratchDir::Exists(Root() + "secret.h"));
    EXPECT_EQ(Root() + "shader.fx", Urls(table));

    // Named as an additional include folder, it is followed.
    const VString extra((mDir / "private").c_str());
    mProcessor->AdditionalIncludePaths.Set(&extra, eQmtString);
    VQmtBindingTable* allowed = Table(shader);
    ASSERT_TRUE(mProcessor->ProcessObject(allowed));
    EXPECT_EQ("secret", ScratchDir::ReadFile(Root() + "secret.h"));
    // Both spellings lead to the same file, so both lines now name the one copy. The shader is
    // numbered because the first run already used shader.fx.
    EXPECT_EQ("#include \"secret.h\"\n#include \"secret.h\"\n", ScratchDir::ReadFile(Root() + "shader1.fx"));
}

TEST_F(ShaderDependencyTest, FailuresLeaveTheTableAsItWas)
{
    const std::string shader = Write("fx/shader.fx", "float x;\n");
    // The first url can be copied and the second can't, so the failure comes after work has been
    // done.
    const std::string urls = shader + "|" + (mDir / "fx/missing.fx");
    VQmtBindingTable* table = Table(urls);
    EXPECT_FALSE(mProcessor->ProcessObject(table));
    EXPECT_EQ(urls, Urls(table));
    // The copy made before the failure is not taken back; just the table keeps its old value.
    EXPECT_TRUE(ScratchDir::Exists(Root() + "shader.fx"));
    EXPECT_FALSE(mProcessor->ProcessObject(Table("")));
    // Objects that are not binding tables, and null, are passed over and count as success, unlike
    // a table without urls.
    EXPECT_TRUE(mProcessor->ProcessObject(VQmtNode::Create(mManager.get(), "not a table")));
    EXPECT_TRUE(mProcessor->ProcessObject(nullptr));
}

TEST_F(ShaderDependencyTest, OnlyTheFolderTheProcessorMadeIsRemoved)
{
    const std::string shader = Write("fx/shader.fx", "float x;\n");
    ASSERT_TRUE(mProcessor->ProcessObject(Table(shader)));
    const std::string made = Root();
    ASSERT_TRUE(ScratchDir::Exists(made));

    // Clones name the same folder and never remove it.
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtObject* clone = mProcessor->Clone(nullptr, type);
        ASSERT_NE(nullptr, clone);
        // If a clone took itself for the folder's owner, this would delete copies that the first
        // processor's table still names.
        clone->Destroy();
        EXPECT_TRUE(ScratchDir::Exists(made)) << type;
    }
    mProcessor->Destroy();
    EXPECT_FALSE(ScratchDir::Exists(made));

    // A folder that a caller names stays, whatever the setting.
    auto* named = VQmtProcessorShaderDependency::Create(mManager.get(), "named");
    const VString folder((mDir / "copies/").c_str());
    named->RootProcessPath.Set(&folder, eQmtString);
    ASSERT_TRUE(named->ProcessObject(Table(shader)));
    EXPECT_TRUE(ScratchDir::Exists(mDir / "copies/shader.fx"));
    named->Destroy();
    EXPECT_TRUE(ScratchDir::Exists(mDir / "copies/shader.fx"));

    // Switched off, the processor's own folder stays too.
    auto* keeping = VQmtProcessorShaderDependency::Create(mManager.get(), "keeping");
    keeping->CleanupOnDestroy.Set(false);
    ASSERT_TRUE(keeping->ProcessObject(Table(shader)));
    VString kept;
    // The path has to be read before Destroy, since the property goes with the processor.
    keeping->RootProcessPath.Get(&kept, eQmtString);
    keeping->Destroy();
    EXPECT_TRUE(ScratchDir::Exists(kept.Buffer()));
    // The processor has left its folder behind on purpose here, so the test removes it.
    VDirectoryRemove(kept, true);
}

// The seeds of the shader include fuzz target (seeds/shaders): a shader
// with includes of both forms beside directives in comments and strings;
// its includes are copied and those in comments and strings are not.
TEST_F(ShaderDependencyTest, TheFuzzSeedsIncludesAreFound)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/shaders/";
    const std::string shader = Write("fx/shader.fx", ScratchDir::ReadFile(seeds + "shader.fx"));
    // The includes keep the places they have beside the seed shader, so its include lines lead to
    // them.
    Write("fx/a.fxh", ScratchDir::ReadFile(seeds + "a.fxh"));
    Write("fx/inc/b.fxh", ScratchDir::ReadFile(seeds + "inc/b.fxh"));
    VQmtBindingTable* table = Table(shader);
    ASSERT_TRUE(mProcessor->ProcessObject(table));
    const std::string urls = Urls(table);
    EXPECT_NE(std::string::npos, urls.find(Root() + "a.fxh")) << urls;
    EXPECT_NE(std::string::npos, urls.find(Root() + "b.fxh")) << urls;
    EXPECT_EQ(std::string::npos, urls.find("commented.h")) << urls;
    EXPECT_EQ(std::string::npos, urls.find("quoted.h")) << urls;
}
