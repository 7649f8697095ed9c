/*
 * Checks how a name gets a new prefix, and how the manager passes locale changes and text lookups
 * on to the localization managers added to it. The second test writes three translation files to a
 * temporary folder, adds two localization managers that read from it, and switches the locale.
 * What a lookup finds then depends on the locale and on the order of adding.
 */
#include "ObjectTestClasses.h"

#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(VQmtSdkManagerServices, PrefixName)
{
    struct Case
    {
        const char* prefix;
        const char* name;
        const char* expected;
    };
    // The name loses everything up to its first "::" and the prefix goes in front of the rest:
    // "a::b::c" becomes "b::c", then "P::b::c". If no name is left the result is empty, without
    // the prefix. A null prefix counts as an empty one.
    const Case cases[] = {
        {"Model::", "Texture::wood", "Model::wood"},
        {"Model::", "wood", "Model::wood"},
        {nullptr, "Texture::wood", "wood"},
        {"", "Texture::a", "a"},
        {"P::", "a::b::c", "P::b::c"},
        {"P::", "", ""},
        {"P::", "Texture::", ""},
        {"P::", nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(VQmtSdkManager::PrefixName(c.prefix, c.name), c.expected)
            << (c.prefix ? c.prefix : "(null)") << " " << (c.name ? c.name : "(null)");
    }
}

TEST(VQmtSdkManagerServices, LocalizationThroughTheManagers)
{
    // mkdtemp writes the final name over the six X, so this must be a writable array.
    char pattern[] = "/tmp/localizeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    {
        VQmtLocalization fr("fr");
        fr.AddLocalizedMessage("K", "Hello", "Bonjour");
        // The file name is built from the base name prefix, a hyphen and the locale; the
        // localization managers below find it by these parts.
        ASSERT_TRUE(SaveXLIFF(&fr, (dir + "/A-fr.xlf").c_str()));
        VQmtLocalization de("de");
        de.AddLocalizedMessage("K", "Hello", "Hallo");
        de.AddLocalizedMessage("Only", "Only", "Nur");
        ASSERT_TRUE(SaveXLIFF(&de, (dir + "/B-de.xlf").c_str()));
        VQmtLocalization bfr("fr");
        bfr.AddLocalizedMessage("Only", "Only", "Seulement");
        ASSERT_TRUE(SaveXLIFF(&bfr, (dir + "/B-fr.xlf").c_str()));
    }

    ManagerPtr manager(VQmtSdkManager::Create());
    // With nothing to ask, a lookup answers the default text, or the id itself when no default is
    // given.
    EXPECT_STREQ(manager->Localize("K"), "K");
    EXPECT_STREQ(manager->Localize("K", "default"), "default");
    EXPECT_TRUE(manager->SetLocale("fr")); // no managers: nothing fails

    VQmtLocalizationManager a;
    a.SetLocalizationRepositoryFolder(dir.c_str());
    a.SetLocalizationBaseNamePrefix("A");
    VQmtLocalizationManager b;
    b.SetLocalizationRepositoryFolder(dir.c_str());
    b.SetLocalizationBaseNamePrefix("B");
    manager->AddLocalization(&a);
    manager->AddLocalization(nullptr);
    manager->AddLocalization(&b);

    // A knows no "de", B does: false, and B was still asked.
    EXPECT_FALSE(manager->SetLocale("de"));
    EXPECT_STREQ(b.GetCurrentLocalization()->GetLocaleName(), "de");
    EXPECT_STREQ(manager->Localize("K"), "Hallo");

    EXPECT_TRUE(manager->SetLocale("fr"));
    EXPECT_STREQ(manager->Localize("K"), "Bonjour"); // the first table that knows it
    // The French table of the first localization manager lacks this id, so the search goes on to
    // the second.
    EXPECT_STREQ(manager->Localize("Only"), "Seulement");

    manager->RemoveLocalization(&a);
    manager->RemoveLocalization(&a); // not there any more: nothing happens
    // Only the second localization manager is left, and its French table has no "K".
    EXPECT_STREQ(manager->Localize("K", "default"), "default");
    manager->RemoveLocalization(&b);
    manager->RemoveLocalization(nullptr);
    EXPECT_STREQ(manager->Localize("Only"), "Only");

    // Ends the manager while both localization managers still exist; by order of declaration they
    // would go first.
    manager.reset();
    std::string command = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(command.c_str()), 0);
}
