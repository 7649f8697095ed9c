#pragma once

// Loads the plug-in into the stand-in host with its script engine, and runs
// HXL as a user's script would.

#include "api/HCommandResult.h"
#include "api/HGlobal.h"
#include "api/HPluginEntry.h"
#include "base/core/VLibEnvironment.h"
#include "host/HostPluginLoader.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"
#include "testapi/HoxaTestHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <stdlib.h>
#include <string>

namespace plugintest {

// The plug-in's shared object: the one this test program is linked with.
inline std::string PluginPath()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&initializePlugin), &info);
    return info.dli_fname != nullptr ? info.dli_fname : "";
}

// Makes source the constraint's target of that index at that weight, the
// way the host connects a target it is given.
inline void ConnectConstraintTarget(const std::string& constraint, int index, const std::string& source,
                                    double weight)
{
    const std::string element = constraint + ".target[" + std::to_string(index) + "]";
    hoxa::HoxaTestHost::connect(source + ".translate", element + ".targetTranslate");
    hoxa::HoxaTestHost::connect(source + ".parentMatrix[0]", element + ".targetParentMatrix");
    hoxa::HoxaTestHost::setValue(element + ".targetWeight", weight);
}

// A fresh host with the script engine and the plug-in loaded.
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hoxa::HoxaTestHost::reset();
        hoxa::HxlScriptEngine::install();
        std::string name;
        ASSERT_TRUE(hoxa::HostPluginLoader::instance().load(PluginPath(), &name)) << PluginPath();
        mPluginName = name;
    }
    void TearDown() override
    {
        hoxa::HostPluginLoader::instance().unload(mPluginName);
        hoxa::HoxaTestHost::reset();
    }

    // Runs one HXL text; its status, and its result as text.
    static bool Run(const std::string& text, std::string* result = nullptr)
    {
        HCommandResult answer;
        const HStatus status = HGlobal::executeCommand(HString(text.c_str()), answer, false, false);
        if (result != nullptr)
            *result = answer.asText().asChar();
        return static_cast<bool>(status);
    }
    static std::vector<std::string> Errors()
    {
        return hoxa::HoxaTestHost::messages(hoxa::HostSession::MessageKind::Error);
    }

    std::string mPluginName;
};

// A folder of the test's own under /tmp, removed with its content at the
// end; empty path when it could not be made.
class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// A plug-in test whose transfers write their log, and may write their
// files, in a folder of the test's own (mFolder, without a final '/').
class PluginFolderTest : public PluginTest
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        ASSERT_FALSE(mTemp.path().empty());
        mFolder = mTemp.path();
        VLib_SetMasterDirectory((mFolder + "/").c_str());
    }

    TempFolder mTemp{"qmtplugintest"};
    std::string mFolder;
};

} // namespace plugintest
