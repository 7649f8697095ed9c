/*
 * Exercises XML reading through XmlHelper and writing through EasyXmlWriter, both on libxml2
 * nodes. Read tests parse literal text into a Doc, which frees the tree through its root when the
 * test ends, early exits included. Tests that need a path on disk take it from TempDir, which
 * deletes what it handed out. The writer test checks the saved bytes first and then parses the
 * same file again, so escaping and content are tested separately.
 */
#include "base/files/EasyXmlWriter.h"
#include "base/files/XmlHelper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp fills in the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/qmtxmlXXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~TempDir()
    {
        // rmdir removes an empty directory only, so the files go first; unlink on a name that was
        // never written just fails, as with bad.xml below.
        for (const std::string& file : mFiles)
            unlink(file.c_str());
        rmdir(mPath.c_str());
    }
    std::string File(const std::string& name)
    {
        // Registers the name for cleanup without creating the file. The caller gets a copy, so
        // later growth of the vector cannot invalidate it.
        mFiles.push_back(mPath + "/" + name);
        return mFiles.back();
    }

private:
    std::string mPath;
    std::vector<std::string> mFiles;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Doc
{
    explicit Doc(const char* text) : root(XmlHelper::getBufferRootNode(text, 0, nullptr)) {}
    ~Doc() { XmlHelper::freeXmlDoc(root); }
    xmlNode* root;
};

} // namespace

TEST(XmlHelper, ReadsTypedAttributesWithFallbacks)
{
    Doc doc("<r yes='YES' dis='Disabled' one='1' on='on' num='42abc' word='abc' neg=' -7' f='2.5x'"
            " big='99999999999' empty=''/>");
    ASSERT_NE(doc.root, nullptr);
    xmlNode* r = doc.root;

    EXPECT_TRUE(XmlHelper::getBoolProp(r, "yes", false));
    EXPECT_FALSE(XmlHelper::getBoolProp(r, "dis", true));
    // '1' is not a recognised boolean word: the result follows the fallback both times, which a
    // single call could not show.
    EXPECT_TRUE(XmlHelper::getBoolProp(r, "one", true));
    EXPECT_FALSE(XmlHelper::getBoolProp(r, "one", false));
    EXPECT_TRUE(XmlHelper::getBoolProp(r, "on", false));
    EXPECT_TRUE(XmlHelper::getBoolProp(r, "absent", true));

    // Leading digits count and the rest is dropped, so '42abc' gives 42; 'abc' has no digits and
    // 99999999999 does not fit an int, so both give the fallback.
    EXPECT_EQ(XmlHelper::getIntProp(r, "num", -1), 42);
    EXPECT_EQ(XmlHelper::getIntProp(r, "word", -1), -1);
    EXPECT_EQ(XmlHelper::getIntProp(r, "neg", 0), -7);
    EXPECT_EQ(XmlHelper::getIntProp(r, "big", 5), 5);
    EXPECT_EQ(XmlHelper::getIntProp(r, "empty", 3), 3);
    EXPECT_FLOAT_EQ(XmlHelper::getFloatProp(r, "f", 0.f), 2.5f);
    EXPECT_FLOAT_EQ(XmlHelper::getFloatProp(r, "word", 1.25f), 1.25f);

    EXPECT_STREQ(XmlHelper::getStringProp(r, "word", "x"), "abc");
    EXPECT_STREQ(XmlHelper::getStringProp(r, "absent", "x"), "x");
    EXPECT_STREQ(XmlHelper::getStringProp(r, "absent", nullptr), "");
    EXPECT_TRUE(XmlHelper::hasProp(r, "empty"));
    EXPECT_FALSE(XmlHelper::hasProp(r, "absent"));

    EXPECT_TRUE(XmlHelper::setStringProp(r, "word", "changed"));
    EXPECT_STREQ(XmlHelper::getStringProp(r, "word", nullptr), "changed");
    EXPECT_FALSE(XmlHelper::setStringProp(nullptr, "word", "x"));
}

TEST(XmlHelper, FindsOnlyOneLevelDown)
{
    Doc doc("<Root><a><Deep/></a><B/></Root>");
    ASSERT_NE(doc.root, nullptr);
    // findFirstNode tests the start node before its children, ignoring case; findFirstChild leaves
    // the start node out, so the same search for the root's name fails there.
    EXPECT_EQ(XmlHelper::findFirstNode(doc.root, "ROOT"), doc.root);
    ASSERT_NE(XmlHelper::findFirstNode(doc.root, "b"), nullptr);
    EXPECT_EQ(XmlHelper::findFirstNode(doc.root, "deep"), nullptr);
    EXPECT_EQ(XmlHelper::findFirstChild(doc.root, "root"), nullptr);
    EXPECT_TRUE(XmlHelper::isTag(XmlHelper::findFirstChild(doc.root, "A"), "a"));
    EXPECT_EQ(XmlHelper::findFirstNode(nullptr, "a"), nullptr);
}

TEST(XmlHelper, RecurseReadSkipsSubtreeButNotSiblings)
{
    Doc doc("<r><skip><inner/></skip><next><leaf/></next></r>");
    ASSERT_NE(doc.root, nullptr);
    std::vector<std::string> seen;
    XmlHelper::recurseRead(
        doc.root,
        [](xmlNode* node, void* data) {
            // The last argument of recurseRead arrives here unchanged. Returning false for 'skip'
            // drops its child 'inner', while the sibling 'next' and its 'leaf' are still visited.
            auto* names = static_cast<std::vector<std::string>*>(data);
            names->push_back(reinterpret_cast<const char*>(node->name));
            return !XmlHelper::isTag(node, "skip");
        },
        &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"r", "skip", "next", "leaf"}));
}

TEST(XmlHelper, UnreadableFileReportsAndReturnsNull)
{
    TempDir dir;
    const std::string path = dir.File("broken.xml");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the parser opens the file.
    std::ofstream(path) << "<a><b></a>";
    testing::internal::CaptureStdout();
    EXPECT_EQ(XmlHelper::getFileRootNode(path.c_str(), XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Cannot read file " + path + "\n");
    EXPECT_EQ(XmlHelper::getBufferRootNode("<a>", XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr), nullptr);

    testing::internal::CaptureStdout();
    // %s takes the next string and %% prints one percent sign, but %d is not a conversion here and
    // is printed as it stands.
    XmlHelper::Error("%s and %s, 100%% %d", "one", "two");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: one and two, 100% %d\n");
}

TEST(EasyXmlWriter, WritesIndentedEscapedDocument)
{
    TempDir dir;
    const std::string path = dir.File("out.xml");
    {
        EasyXmlWriter writer;
        EXPECT_TRUE(writer.StartElement("root"));
        EXPECT_TRUE(writer.AddAttr("kind", "a&b"));
        EXPECT_TRUE(writer.WriteElement("child", "1 < 2 & 3"));
        EXPECT_TRUE(writer.StartElement("open"));
        EXPECT_TRUE(writer.WriteContent("text"));
        EXPECT_TRUE(writer.EndElement());
        EXPECT_TRUE(writer.EndElement());
        // Nothing open: a new element goes under the root.
        EXPECT_TRUE(writer.WriteElement("late", nullptr));
        EXPECT_TRUE(writer.Save(path.c_str()));
    }
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("encoding=\"utf-8\""), std::string::npos) << text;
    EXPECT_NE(text.find("\n  <child>1 &lt; 2 &amp; 3</child>"), std::string::npos) << text;

    xmlNode* root = XmlHelper::getFileRootNode(path.c_str(), 0, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(XmlHelper::isTag(root, "root"));
    EXPECT_STREQ(XmlHelper::getStringProp(root, "kind", nullptr), "a&b");
    xmlNode* child = XmlHelper::findFirstChild(root, "child");
    ASSERT_NE(child, nullptr);
    // xmlNodeGetContent returns an allocated copy with entities resolved, which the caller
    // releases with xmlFree.
    xmlChar* content = xmlNodeGetContent(child);
    EXPECT_STREQ(reinterpret_cast<const char*>(content), "1 < 2 & 3");
    xmlFree(content);
    EXPECT_NE(XmlHelper::findFirstChild(root, "late"), nullptr);
    XmlHelper::freeXmlDoc(root);
}

TEST(EasyXmlWriter, MisuseTurnsWriterBad)
{
    TempDir dir;
    const std::string path = dir.File("bad.xml");

    EasyXmlWriter closeFirst;
    // Closing with nothing open fails and the writer stays bad: the StartElement below would
    // succeed on a fresh writer but is refused here.
    EXPECT_FALSE(closeFirst.EndElement());
    EXPECT_FALSE(closeFirst.IsGood());
    EXPECT_FALSE(closeFirst.StartElement("a"));
    EXPECT_FALSE(closeFirst.Save(path.c_str()));

    EasyXmlWriter attrFirst;
    EXPECT_FALSE(attrFirst.AddAttr("a", "b"));
    EXPECT_FALSE(attrFirst.IsGood());

    EasyXmlWriter empty;
    EXPECT_TRUE(empty.IsGood());
    EXPECT_FALSE(empty.Save(path.c_str())); // no root

    EasyXmlWriter badName;
    EXPECT_FALSE(badName.StartElement(nullptr));
    EXPECT_FALSE(badName.IsGood());
    // Neither refused Save may leave a file behind.
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
}
