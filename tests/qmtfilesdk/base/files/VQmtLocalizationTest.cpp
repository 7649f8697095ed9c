/*
 * Checks a table of translated messages, its exchange as XLIFF files, and a manager that finds
 * such files by name. A table maps an id, or the source text when no id is given, to a target
 * text. SaveXLIFF writes a table, and the loaders read one from a path or from memory, taking just
 * the parts whose languages suit the table's locale. The manager needs its folder and name prefix
 * first; it then lists the locales it finds and hands out the same table when a locale is asked
 * for again.
 */
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Wraps units in a minimal document with one file element. Both arguments go in as they are, so a
// caller must pass valid XML with its attributes already quoted and escaped.
std::string Xliff(const std::string& fileAttributes, const std::string& units)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
           "<file " +
           fileAttributes + "><body>\n" + units + "</body></file></xliff>\n";
}

// Copies the attribute into a string, because xmlGetProp returns memory that the caller must free.
// An absent attribute gets a marker text, which keeps it apart from an empty one.
std::string Attr(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "<missing>";
    xmlFree(value);
    return text;
}

// Skips text nodes, such as the line breaks between tags, that libxml2 keeps among the children.
// Null gives null, so calls can be nested without a check after each step.
xmlNode* FirstElement(xmlNode* node)
{
    for (xmlNode* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return child;
    }
    return nullptr;
}

} // namespace

TEST(VQmtLocalization, LooksUpWithFallbacks)
{
    VQmtLocalization table("fr");
    EXPECT_STREQ(table.GetLocaleName(), "fr");
    // The second text for K1 replaces the first. A null id makes the source the key, so Bye can be
    // looked up; an entry with neither id nor source, or with a null target, is not stored. That
    // leaves K1 and Bye, hence the count of 2.
    table.AddLocalizedMessage("K1", "Hello", "Bonjour");
    table.AddLocalizedMessage("K1", "Hello", "Salut");
    table.AddLocalizedMessage(nullptr, "Bye", "Au revoir");
    table.AddLocalizedMessage("", "", "ignored");
    table.AddLocalizedMessage("K2", "x", nullptr);

    EXPECT_EQ(table.GetLocalizedCount(), 2);
    EXPECT_STREQ(table.GetLocalizedMessage("K1", nullptr), "Salut");
    EXPECT_STREQ(table.GetLocalizedMessage("Bye", nullptr), "Au revoir");
    // Without a default, an id that is not found comes back itself.
    EXPECT_STREQ(table.GetLocalizedMessage("k1", nullptr), "k1"); // ids are case-sensitive
    EXPECT_STREQ(table.GetLocalizedMessage("nope", "default"), "default");
    EXPECT_EQ(table.GetLocalizedMessage(nullptr, nullptr), nullptr);
    EXPECT_TRUE(table.HasLocalizedMessage("K1"));
    EXPECT_FALSE(table.HasLocalizedMessage("K2"));
    EXPECT_FALSE(table.HasLocalizedMessage(""));
    EXPECT_FALSE(table.HasLocalizedMessage(nullptr));
}

TEST(VQmtLocalization, IteratesInByteOrderAndKeepsOwnCopies)
{
    VQmtLocalization table("de");
    {
        std::string id = "b", source = "B source", target = "B target";
        table.AddLocalizedMessage(id.c_str(), source.c_str(), target.c_str());
        id = "x"; // the table must not keep the caller's buffers
        source = "y";
        target = "z";
    }
    table.AddLocalizedMessage("A", "", "A target");
    table.AddLocalizedMessage("a", nullptr, "a target");

    std::vector<std::string> ids;
    VString id, source, target;
    for (int i = 0; table.GetLocalizedMessageByIndex(i, &id, &source, &target); ++i) {
        ids.push_back(static_cast<const char*>(id));
    }
    // The order is that of the bytes, A (0x41), a (0x61), b (0x62), and not that of adding.
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "a", "b"}));
    ASSERT_TRUE(table.GetLocalizedMessageByIndex(2, &id, &source, nullptr));
    EXPECT_STREQ(source, "B source");
    EXPECT_STREQ(table.GetLocalizedMessage("b", nullptr), "B target");
    EXPECT_FALSE(table.GetLocalizedMessageByIndex(3, &id, nullptr, nullptr));
    EXPECT_FALSE(table.GetLocalizedMessageByIndex(-1, &id, nullptr, nullptr));
}

TEST(VQmtLocalizationXliff, SaveThenLoadRoundTripsTwoLocales)
{
    ScratchDir dir;
    for (const char* locale : {"fr", "ja"}) {
        VQmtLocalization table(locale);
        table.AddLocalizedMessage("K1", "Hello", std::string(locale) == "fr" ? "Bonjour" : "\xe3\x81\x93\xe3\x82\x93");
        // These characters must be escaped in XML; without that the document would not parse or
        // the texts would differ.
        table.AddLocalizedMessage("K2", "A < B & C", "<&>");
        // Stored under its source text, this entry sorts after K1 and K2, so K1 is the first unit
        // in the file.
        table.AddLocalizedMessage(nullptr, "Only source", "Seulement");
        const std::string path = dir / (std::string("QMTLOG-") + locale + ".xlf");
        ASSERT_TRUE(SaveXLIFF(&table, path.c_str()));

        // The written document: xliff > file > body > trans-unit > source, target.
        xmlDoc* document = xmlReadFile(path.c_str(), nullptr, 0);
        ASSERT_NE(document, nullptr);
        xmlNode* root = xmlDocGetRootElement(document);
        EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "xliff");
        EXPECT_EQ(Attr(root, "version"), "1.2");
        ASSERT_NE(root->ns, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href), "urn:oasis:names:tc:xliff:document:1.2");
        xmlNode* file = FirstElement(root);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Attr(file, "source-language"), "en");
        EXPECT_EQ(Attr(file, "target-language"), locale);
        EXPECT_EQ(Attr(file, "datatype"), "QMT");
        xmlNode* unit = FirstElement(FirstElement(file));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(Attr(unit, "id"), "K1");
        // Frees the nodes too: root, file and unit must not be used after this.
        xmlFreeDoc(document);

        // This overload creates the table and the caller deletes it; the one that takes a table
        // fills it and returns a bool.
        VQmtLocalization* loaded = LoadXLIFF(locale, path.c_str());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetLocalizedCount(), 3);
        for (int i = 0; i < 3; ++i) {
            VString a[3], b[3];
            table.GetLocalizedMessageByIndex(i, &a[0], &a[1], &a[2]);
            loaded->GetLocalizedMessageByIndex(i, &b[0], &b[1], &b[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_STREQ(a[k], b[k]) << locale << " " << i << " " << k;
        }
        delete loaded;
    }
}

TEST(VQmtLocalizationXliff, LoadAppliesLanguageRules)
{
    ScratchDir dir;
    struct Case
    {
        const char* name;
        std::string fileAttributes;
        std::string units;
        std::vector<std::pair<std::string, std::string>> expected; // id -> target
    };
    // A file element counts only if its source language is English and its target language, when
    // given, is the table's locale; FR suits fr. In a unit, a target marked with another language
    // is passed over for the next one, and a source marked de is not taken as the key. A unit with
    // neither id nor source is dropped, not stored under the source of the unit before it, and a
    // target that starts with markup gives no message.
    const std::vector<Case> cases = {
        {"german source",
         "source-language=\"de\" target-language=\"fr\"",
         "<trans-unit id=\"K\"><source>S</source><target>T</target></trans-unit>",
         {}},
        {"missing source language",
         "target-language=\"fr\"",
         "<trans-unit id=\"K\"><source>S</source><target>T</target></trans-unit>",
         {}},
        {"other target language",
         "source-language=\"EN\" target-language=\"de\"",
         "<trans-unit id=\"K\"><source>S</source><target>T</target></trans-unit>",
         {}},
        {"no target language",
         "source-language=\"en\"",
         "<trans-unit id=\"K\"><source>S</source><target>T</target></trans-unit>",
         {{"K", "T"}}},
        {"target of another locale",
         "source-language=\"en\" target-language=\"FR\"",
         "<trans-unit id=\"K\"><source>S</source><target xml:lang=\"de\">X</target>"
         "<target xml:lang=\"fr\">T</target></trans-unit>",
         {{"K", "T"}}},
        {"source in another language",
         "source-language=\"en\"",
         "<trans-unit><source xml:lang=\"de\">S</source><target>T</target></trans-unit>",
         {}},
        {"unit without source",
         "source-language=\"en\"",
         "<trans-unit><source>First</source><target>Premier</target></trans-unit>"
         "<trans-unit><target>Orphan</target></trans-unit>",
         {{"First", "Premier"}}},
        {"target with markup first",
         "source-language=\"en\"",
         "<trans-unit id=\"K\"><target><g>T</g></target></trans-unit>",
         {}},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "case.xlf";
        const std::string text = Xliff(c.fileAttributes, c.units);
        ScratchDir::WriteFile(path, text);
        // The file and the same bytes in memory read alike.
        VQmtLocalization table("fr");
        VQmtLocalization fromText("fr");
        // Loading succeeds even when the language rules leave nothing to take; malformed XML, by
        // contrast, makes it fail.
        ASSERT_TRUE(LoadXLIFF(&table, path.c_str())) << c.name;
        ASSERT_TRUE(LoadXLIFFText(&fromText, text.data(), text.size())) << c.name;
        for (const VQmtLocalization* read : {&table, &fromText}) {
            // The count catches messages that should not be there, which the lookups below would
            // miss.
            EXPECT_EQ(read->GetLocalizedCount(), static_cast<int>(c.expected.size())) << c.name;
            for (const auto& pair : c.expected) {
                EXPECT_STREQ(read->GetLocalizedMessage(pair.first.c_str(), "?"), pair.second.c_str()) << c.name;
            }
        }
    }
}

TEST(VQmtLocalizationXliff, LoadAndSaveFailures)
{
    ScratchDir dir;
    VQmtLocalization table("fr");
    EXPECT_FALSE(LoadXLIFF(&table, (dir / "missing.xlf").c_str()));
    // The cast picks the overload that fills a table; a bare nullptr would also suit the one that
    // takes a locale name.
    EXPECT_FALSE(LoadXLIFF(static_cast<VQmtLocalization*>(nullptr), (dir / "missing.xlf").c_str()));
    EXPECT_EQ(LoadXLIFF("fr", (dir / "missing.xlf").c_str()), nullptr);
    ScratchDir::WriteFile(dir / "broken.xlf", "<xliff><file>");
    EXPECT_FALSE(LoadXLIFF(&table, (dir / "broken.xlf").c_str()));
    const std::string broken = "<xliff><file>";
    EXPECT_FALSE(LoadXLIFFText(&table, broken.data(), broken.size()));
    EXPECT_FALSE(LoadXLIFFText(&table, nullptr, 0));
    EXPECT_FALSE(LoadXLIFFText(nullptr, broken.data(), broken.size()));

    EXPECT_FALSE(SaveXLIFF(&table, nullptr));
    EXPECT_FALSE(SaveXLIFF(&table, ""));
    EXPECT_FALSE(SaveXLIFF(nullptr, (dir / "out.xlf").c_str()));
    EXPECT_FALSE(SaveXLIFF(&table, (dir / "no-such-folder/out.xlf").c_str()));
}

TEST(VQmtLocalizationManager, ScansFamilyFilesAndLoadsOnDemand)
{
    ScratchDir dir;
    VQmtLocalization fr("fr");
    fr.AddLocalizedMessage("K1", "Hello", "Bonjour");
    ASSERT_TRUE(SaveXLIFF(&fr, (dir / "QMTLOG-fr.xlf").c_str()));
    VQmtLocalization de("de");
    de.AddLocalizedMessage("K1", "Hello", "Hallo");
    // The prefix is matched without regard to case, so this file counts for de.
    ASSERT_TRUE(SaveXLIFF(&de, (dir / "qmtlog-de.xlf").c_str()));
    // The next four entries add no locale: they have an upper-case extension, no locale part,
    // another prefix, and a folder in place of a file.
    ScratchDir::WriteFile(dir / "QMTLOG-it.XLF", "x");
    ScratchDir::WriteFile(dir / "QMTLOG.xlf", "x");
    ScratchDir::WriteFile(dir / "OTHER-en.xlf", "x");
    mkdir((dir / "QMTLOG-es.xlf").c_str(), 0700);

    VQmtLocalizationManager manager;
    manager.SetLocalizationRepositoryFolder(dir.Path().c_str());
    manager.SetLocalizationBaseNamePrefix("QMTLOG");
    manager.SetLocalizationBaseNamePrefix(""); // ignored
    EXPECT_STREQ(manager.GetLocalizationBaseNamePrefix(), "QMTLOG");

    EXPECT_EQ(manager.GetKnownLocaleCount(), 2);
    EXPECT_STREQ(manager.GetKnownLocale(0), "de");
    EXPECT_STREQ(manager.GetKnownLocale(1), "fr");
    EXPECT_STREQ(manager.GetKnownLocale(2), "");
    EXPECT_EQ(manager.GetCurrentLocalization(), nullptr); // no "en" file

    VQmtLocalization* french = manager.GetLocalization("FR");
    ASSERT_NE(french, nullptr);
    EXPECT_STREQ(french->GetLocaleName(), "fr");
    EXPECT_STREQ(french->GetLocalizedMessage("K1", nullptr), "Bonjour");
    // The same address for both spellings shows that the table is kept and reused. The manager
    // holds on to it, so the test does not delete it.
    EXPECT_EQ(manager.GetLocalization("fr"), french);

    EXPECT_FALSE(manager.SetCurrentLocalization("it"));
    EXPECT_TRUE(manager.SetCurrentLocalization("fr"));
    EXPECT_EQ(manager.GetCurrentLocalization(), french);
    EXPECT_TRUE(manager.SetCurrentLocalization("Fr"));
    // A failed change leaves the current table as it was.
    EXPECT_FALSE(manager.SetCurrentLocalization("xx"));
    EXPECT_EQ(manager.GetCurrentLocalization(), french);

    EXPECT_EQ(manager.GetLocalization(nullptr), nullptr);
    // The locale becomes part of a file name, and one with path parts gives no table.
    EXPECT_EQ(manager.GetLocalization("../fr"), nullptr);

    manager.ResetKnownLocales();
    // The list is rebuilt when it is next needed, not left empty.
    EXPECT_EQ(manager.GetKnownLocaleCount(), 2);
}

TEST(VQmtLocalizationManager, EnglishBecomesCurrentAndFileNamesAreCleaned)
{
    ScratchDir dir;
    VQmtLocalization en("en");
    en.AddLocalizedMessage("K1", "Hello", "Hello!");
    ASSERT_TRUE(SaveXLIFF(&en, (dir / "P-en.xlf").c_str()));

    VQmtLocalizationManager manager;
    manager.SetLocalizationRepositoryFolder(dir.Path().c_str());
    manager.SetLocalizationBaseNamePrefix("P");
    // Nothing has been selected yet: with an English file in the folder, en is the default.
    VQmtLocalization* current = manager.GetCurrentLocalization();
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GetLocaleName(), "en");

    // The folder need not exist here, because the name is only put together: folder, slash,
    // prefix, hyphen, locale, extension.
    VQmtLocalizationManager paths;
    paths.SetLocalizationRepositoryFolder("/a/b");
    paths.SetLocalizationBaseNamePrefix("P");
    EXPECT_STREQ(paths.GetLocalizationFileName("fr"), "/a/b/P-fr.xlf");
}

TEST(VQmtLocalizationManager, ConcurrentFirstUseLoadsOneTable)
{
    ScratchDir dir;
    VQmtLocalization fr("fr");
    fr.AddLocalizedMessage("K1", "Hello", "Bonjour");
    ASSERT_TRUE(SaveXLIFF(&fr, (dir / "QMTLOG-fr.xlf").c_str()));

    VQmtLocalizationManager manager;
    manager.SetLocalizationRepositoryFolder(dir.Path().c_str());
    manager.SetLocalizationBaseNamePrefix("QMTLOG");
    // Each thread writes its own element and the vector is not resized, so the results need no
    // lock.
    std::vector<VQmtLocalization*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&manager, &seen, i] { seen[i] = manager.GetLocalization("fr"); });
    }
    // Joining comes first: the results may be read only when the threads are done, and destroying
    // a joinable thread ends the program.
    for (std::thread& thread : threads)
        thread.join();
    // Eight null results would also be equal, so the first must be checked.
    ASSERT_NE(seen[0], nullptr);
    for (VQmtLocalization* table : seen)
        EXPECT_EQ(table, seen[0]);
}

// The seeds of the localisation fuzz target (seeds/xliff) are documents a
// translator's tool writes; each reads, with its messages.
TEST(VQmtLocalization, TheFuzzSeedsReadWithTheirMessages)
{
    const std::string folder = std::string(QMT_TEST_DATA_DIR) + "/seeds/xliff/";
    VQmtLocalization table("fr");
    ASSERT_TRUE(LoadXLIFF(&table, (folder + "messages_fr.xlf").c_str()));
    EXPECT_STREQ(table.GetLocalizedMessage("Import", nullptr), "Importer");
    EXPECT_STREQ(table.GetLocalizedMessage("Export", nullptr), "Exporter");
    // A bare ampersand is not allowed in XML text, so the file holds it escaped and the reader
    // must decode it.
    EXPECT_STREQ(table.GetLocalizedMessage("Amp", nullptr), "Points & lignes");
    VQmtLocalization two("fr");
    ASSERT_TRUE(LoadXLIFF(&two, (folder + "two_files.xlf").c_str()));
    EXPECT_STREQ(two.GetLocalizedMessage("K", nullptr), "T");
}
