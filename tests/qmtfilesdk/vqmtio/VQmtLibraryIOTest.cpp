/*
 * Checks two lookups of the library classes on top of LibraryFixture: the folder a localization
 * prefix leads to, using a real file in a temporary folder, and the fixed tree of libraries that a
 * manager owns.
 */
#include "../scene/assets/LibraryFixture.h"

using namespace attrtest;

namespace {

TEST_F(LibraryTest, LocalizationFolderIsWhereTheFirstMatchingFileLies)
{
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char folder[] = "/tmp/qmtlibraryXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string file = std::string(folder) + "/Shaders-fr.xlf";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, out);
    std::fclose(out);

    // A prefix that already ends in "-" gets no second one.
    for (const char* suffix : {"", "-"}) {
        SCOPED_TRACE(suffix);
        VQmtLibrary* library = VQmtLibrary::Create(mManager.get(), "localized");
        library->LocalizationBaseNamePrefix((std::string(folder) + "/Shaders" + suffix).c_str());
        VQmtLocalizationManager* localization = library->GetLocalizationManager();
        // The folder as the reference manager resolves it (it may keep a
        // leading separator of its own).
        const std::string found = localization->GetLocalizationRepositoryFolder().Buffer();
        // Checked first because the sizes are unsigned: with a shorter result the subtraction
        // below would wrap around and substr would throw.
        ASSERT_GE(found.size(), std::strlen(folder));
        EXPECT_EQ(folder, found.substr(found.size() - std::strlen(folder)));
    }
    // The file has to go first, as rmdir removes only an empty folder.
    std::remove(file.c_str());
    rmdir(folder);
}

TEST_F(LibraryTest, ManagerLibrariesFormATree)
{
    VQmtLibrary* root = mManager->GetRootLibrary();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(2, root->GetSubLibraryCount());
    EXPECT_EQ(root, mManager->GetSystemLibraries()->GetParentLibrary());
    EXPECT_EQ(root, mManager->GetUserLibraries()->GetParentLibrary());
    EXPECT_STREQ("Qmt User   Libraries", mManager->GetUserLibraries()->GetName());
    const VQmtImplementationMatch any("*", "*", "*", "*");
    // Index 1 of the two sub-libraries is the user one.
    EXPECT_EQ(mManager->GetUserLibraries(), root->GetSubLibrary(1, any));
}

// ---- Swatch scene ------------------------------------------------------------------------

} // namespace
