/*
 * Tests the check for newer plug-in versions without a network: a replaceable fetcher hands back
 * an XML version list, CheckForWebUpdates picks the records that matter, and the host records the
 * dialogs shown and the scripts run. Answers to dialogs are queued before the check, since it asks
 * and reacts before it returns. The fetcher, the URL option and the HTTP library name outlive a
 * single call, so tests that change them depend on the fixture or on their own clean-up. The last
 * two tests call the comparison functions directly.
 */
#include "../PluginTestHost.h"

#include "base/files/InternetDownload.h"
#include "ui/UiModel.h"
#include "ui/VQmtProductInfo.h"
#include "update/QmtHoxaWebUpdate.h"
#include "vqmtio/VQmtIOSettings.h"

namespace {

const char kUrl[] = "https://updates.example/versions.xml";

// The attributes text is pasted straight after the name attribute, so it must start with a space.
// The extra text lands just before the closing tag and may hold whole elements, as nothing is
// escaped.
std::string Record(const char* version, const char* build, const char* extra = "", const char* attributes = "")
{
    return std::string("<qmtplugin name=\"QMT Plug-in Hoxa\"") + attributes +
           "><package_version>8.5</package_version><version_number>" + version + "</version_number><build_number>" +
           build + "</build_number><url>https://x</url>" + extra + "</qmtplugin>";
}

// The check is expected to find records under the default system name; a list for "Linux" counts
// as having nothing to offer.
std::string List(const std::string& records, const char* os = "Macos")
{
    return std::string("<?xml version=\"1.0\"?><qmtinfo><os name=\"") + os + "\">" + records + "</os></qmtinfo>";
}

// The check with a stand-in server; the URL option is set for the run.
class WebUpdateTest : public plugintest::PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        VQmtIOSettings::IOSettingsRef()->SetStringProp("Export|AdvOptGrp|UI|kPluginVersionsURL", VString(kUrl));
    }
    void TearDown() override
    {
        QmtHoxaWebUpdate::SetFetcher(nullptr);
        PluginTest::TearDown();
    }
    // The body and outcome are captured by copy because the fetcher runs after Serve has returned.
    // The body is handed over for failed outcomes too, where it serves as the reason for the
    // failure.
    void Serve(const std::string& body, QmtHoxaWebUpdate::EFetch outcome = QmtHoxaWebUpdate::eFetched)
    {
        QmtHoxaWebUpdate::SetFetcher([body, outcome](const std::string& url, std::string& out) {
            EXPECT_EQ(url, kUrl);
            out = body;
            return outcome;
        });
    }
    // Lets one test run several checks: dialogs from the previous step are dropped, so the counts
    // that follow start from zero.
    static void Fresh()
    {
        hoxa::HoxaTestHost::reset();
        hoxa::HxlScriptEngine::current()->ui().clearDialogs();
    }
    static const std::vector<hoxa::UiModel::Dialog>& Dialogs()
    {
        return hoxa::HxlScriptEngine::current()->ui().dialogs();
    }
};

TEST_F(WebUpdateTest, OnlyNewerShownRecordsOfThisProductAreListedInVersionOrder)
{
    // Of the five records two remain. 2009.1 build 20080516 is the running version, 2010.1 is
    // hidden by its show attribute, and 2020.1 belongs to another product. 2009.9 must be listed
    // before 2009.10 although it is served after it, and the English message is preferred to the
    // one with an empty language.
    Serve(List(Record("2009.1", "20080516") +
               Record("2009.10", "1",
                      "<message lang=\"\">any</message>"
                      "<message lang=\"English\">Faster.</message>") +
               Record("2009.9", "1") + Record("2010.1", "1", "", " show=\"FALSE\"") +
               "<qmtplugin name=\"Other\"><package_version>8.5</package_version>"
               "<version_number>2020.1</version_number></qmtplugin>") +
          "");
    hoxa::HoxaTestHost::queueDialogAnswer(" No ");
    // True means that the check was completed, not that the user agreed to update: the answer here
    // is No.
    EXPECT_TRUE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].title, "New QMT Plug-in Versions Available");
    EXPECT_EQ(Dialogs()[0].message, "You are currently using:\nVersion 2009.1, Build Number 20080516\n\n"
                                    "2 new versions of the QMT Plug-in are available:\n"
                                    "Version 2009.9, Build Number 1\n"
                                    "Version 2009.10, Build Number 1\nFaster.\n"
                                    "\nWould you like to visit the download site now?\n");
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        EXPECT_EQ(text.find("launch"), std::string::npos);
}

TEST_F(WebUpdateTest, AnsweringYesWarnsAndOpensTheDownloadPage)
{
    // The version is the running one, but build 20080517 is higher than 20080516, which is enough
    // to count as new. With a single record the title uses the singular "Version".
    Serve(List(Record("2009.1", "20080517")));
    // Answers are used up in order: the first goes to the question, the second to the warning that
    // follows it.
    hoxa::HoxaTestHost::queueDialogAnswer(" Yes ");
    hoxa::HoxaTestHost::queueDialogAnswer("Ok");
    EXPECT_TRUE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 2u);
    EXPECT_EQ(Dialogs()[0].title, "New QMT Plug-in Version Available");
    EXPECT_EQ(Dialogs()[1].title, "Warning");
    bool launched = false;
    for (const std::string& text : hoxa::HoxaTestHost::executedTexts())
        launched = launched || text == "launch -webPage \"https://updates.example/\"";
    // The page opened is the site of the configured version list, never a
    // built-in address.
    EXPECT_TRUE(launched);
}

TEST_F(WebUpdateTest, UpToDateErrorsAndQuietCases)
{
    // Both records are under another system, so even 2010.1 is ignored and the check ends as up to
    // date, which still returns true.
    Serve(List(Record("2009.1", "20080516") + Record("2010.1", "1"), "Linux"));
    EXPECT_TRUE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].title, "Qmt Plug-in up to date");

    // Server text is never run: a hostile record only ever shows as text.
    Fresh();
    Serve(List(Record("2010.1", "1", "<message lang=\"English\">\"; createNode transform -n evil; \"</message>")));
    hoxa::HoxaTestHost::queueDialogAnswer(" No ");
    EXPECT_TRUE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    EXPECT_THROW(hoxa::HoxaTestHost::node("evil"), std::runtime_error);

    Fresh();
    // The download succeeds here and reading the list fails, so the error comes from the content
    // alone.
    Serve("<html>not a list", QmtHoxaWebUpdate::eFetched);
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].title, "Web Update Error");

    Fresh();
    // Having no connection gives false but no dialog, unlike eFailed, which does show an error.
    Serve("", QmtHoxaWebUpdate::eNoConnection);
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    EXPECT_TRUE(Dialogs().empty());

    // Without an address (the default), nothing is fetched or shown.
    Fresh();
    // This fetcher fails the test as soon as it is called. It stays in place for the plain-HTTP
    // case below, so it guards that one as well.
    QmtHoxaWebUpdate::SetFetcher([](const std::string&, std::string&) {
        ADD_FAILURE() << "fetched";
        return QmtHoxaWebUpdate::eFailed;
    });
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(true));
    EXPECT_TRUE(Dialogs().empty());

    // A plain-HTTP address is refused without fetching.
    VQmtIOSettings::IOSettingsRef()->SetStringProp("Export|AdvOptGrp|UI|kPluginVersionsURL",
                                                   VString("http://updates.example/versions.xml"));
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].title, "Web Update Error");
}

// A failed check tells the user why, between the failure and the site to
// visit: the download's own reason, or what the check found wrong.
TEST_F(WebUpdateTest, AFailedCheckSaysWhy)
{
    const std::string visit = "Visit https://updates.example/ for more information on the latest QMT plug-ins.";
    // The library's download, whose HTTP library cannot be loaded.
    QmtHoxaWebUpdate::SetFetcher(nullptr);
    // A library name that cannot be loaded makes the real download fail before any connection is
    // tried.
    QmtInternetUseHttpLibrary("libqmt-no-such-http-library.so.0");
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // setting would carry over into later tests.
    QmtInternetUseHttpLibrary(nullptr);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].title, "Web Update Error");
    const std::string loading = "Cannot connect to the web update server.\nReason: the HTTP library "
                                "libqmt-no-such-http-library.so.0 could not be loaded: ";
    EXPECT_EQ(Dialogs()[0].message.rfind(loading, 0), 0u) << Dialogs()[0].message;
    // The expected prefix has a space after ".so.0", so a match with a colon can only come from
    // the text that the system loader supplied.
    EXPECT_NE(Dialogs()[0].message.find(".so.0:"), std::string::npos) << "the loader's own reason";
    EXPECT_EQ(Dialogs()[0].message.substr(Dialogs()[0].message.size() - visit.size()), visit);

    struct Case
    {
        // For eFetched the body is the served document; for eFailed it is the reason given by the
        // download.
        const char* body;
        QmtHoxaWebUpdate::EFetch outcome;
        const char* reason;
    };
    // Reasons end in a newline so that the visit line starts on its own line. An empty one leaves
    // out the whole "Reason:" line, not just its text.
    const Case cases[] = {
        {"the server answered with status 404", QmtHoxaWebUpdate::eFailed,
         "Reason: the server answered with status 404\n"},
        {"<html>not a list", QmtHoxaWebUpdate::eFetched, "Reason: the server's answer is not a version list\n"},
        // A download that knows no reason adds none.
        {"", QmtHoxaWebUpdate::eFailed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Fresh();
        Serve(c.body, c.outcome);
        EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
        ASSERT_EQ(Dialogs().size(), 1u);
        EXPECT_EQ(Dialogs()[0].message, "Cannot connect to the web update server.\n" + std::string(c.reason) + visit);
    }

    Fresh();
    VQmtIOSettings::IOSettingsRef()->SetStringProp("Export|AdvOptGrp|UI|kPluginVersionsURL",
                                                   VString("http://updates.example/versions.xml"));
    EXPECT_FALSE(QmtHoxaWebUpdate::CheckForWebUpdates(false));
    ASSERT_EQ(Dialogs().size(), 1u);
    // The address is refused before any download, so this reason is the check's own and not the
    // fetcher's.
    EXPECT_NE(Dialogs()[0].message.find("Reason: the version list address does not start with https://\n"),
              std::string::npos)
        << Dialogs()[0].message;
}

TEST(WebUpdateOrderTest, VersionsAndBuildsCompareAsNumbers)
{
    struct Case
    {
        const char* aVersion;
        const char* aBuild;
        const char* bVersion;
        const char* bBuild;
        int sign;
    };
    // The parts between dots compare as numbers: 9 is below 10, 01 equals 1, and a missing part
    // counts as 0, so 2009 equals 2009.0. Equal versions are decided by the build, again as a
    // number. A word such as "current" ranks above 9999, and letters after equal digits decide, so
    // 1a comes before 1b.
    const Case cases[] = {
        {"2009.9", "1", "2009.10", "1", -1}, {"2009.1", "20080516", "2009.1", "20080517", -1},
        {"2009.1", "9", "2009.1", "10", -1}, {"2009.01", "1", "2009.1", "1", 0},
        {"2009", "1", "2009.0", "1", 0},     {"2010.1", "1", "2009.99", "1", 1},
        {"current", "1", "9999", "1", 1},    {"2009.1a", "1", "2009.1b", "1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.aVersion) + " " + c.bVersion);
        VQmtProductInfo a("", "", "", c.aVersion, c.aBuild, "", "", "");
        VQmtProductInfo b("", "", "", c.bVersion, c.bBuild, "", "", "");
        // The function takes pointers to pointers, the form a qsort callback receives for an array
        // of pointers.
        const VQmtProductInfo* pa = &a;
        const VQmtProductInfo* pb = &b;
        const int order = QmtHoxaWebUpdate::CompareProductInfoVersions(&pa, &pb);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ((order > 0) - (order < 0), c.sign);
    }
}

// The empty package version and system of the reference match anything, names match regardless of
// case, and the differing version numbers play no part. Once the reference asks for package 8.5,
// the other product's 9.0 no longer matches.
TEST(WebUpdateOrderTest, ProductMatchSkipsEmptyReferenceFields)
{
    VQmtProductInfo reference("QMT Plug-in Hoxa", "", "", "2009.1", "1", "", "English", "");
    VQmtProductInfo other("qmt plug-in hoxa", "9.0", "Macos", "2010.1", "1", "", "English", "");
    EXPECT_EQ(QmtHoxaWebUpdate::CompareProductInfoProducts(&reference, &other), 0);
    reference.mPackageVersion = VString("8.5");
    EXPECT_NE(QmtHoxaWebUpdate::CompareProductInfoProducts(&reference, &other), 0);
}

} // namespace
