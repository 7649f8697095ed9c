#pragma once

// What the interoperability tests share: running a peer program and reading
// its report, the items of a layer element array, and a test fixture with a
// manager and a scratch folder.

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Whether a program is on the path.
inline bool HaveProgram(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a command; its standard output, and its exit status in status.
inline std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof(block), pipe)) > 0;)
        output.append(block, got);
    status = pclose(pipe);
    return output;
}

// The number after a label that begins a line of a report ("Faces:"); -1
// when no line has it.
inline long Field(const std::string& text, const std::string& label)
{
    const size_t at = text.find("\n" + label);
    if (at == std::string::npos)
        return -1;
    return std::strtol(text.c_str() + at + 1 + label.size(), nullptr, 10);
}

// Has the host program export the example scene through the plug-in with
// the writer of the given description; the host's output in log. False when
// the export failed, or when the host and the plug-in are not part of this
// build (log says so).
inline bool ExportExampleScene(const std::string& path, const std::string& description, std::string& log)
{
#if defined(QMT_HOXA_PROGRAM) && defined(QMT_PLUGIN_FILE) && defined(QMT_EXAMPLES_DIR)
    const std::string command = "cd '" QMT_EXAMPLES_DIR "' && '" QMT_HOXA_PROGRAM "' -q --empty-scene -p '" QMT_PLUGIN_FILE
                                "' -f scene.hxl -c 'QMTExport -f \"" +
                                path + "\" -exportFormat \"" + description + "\"' 2>&1";
    int status = 0;
    log = RunCommand(command, status);
    return status == 0;
#else
    (void)path;
    (void)description;
    log = "the host program and the plug-in are not part of this build: build the targets hoxa and qmtplugin";
    return false;
#endif
}

template <class T>
std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    std::vector<T> items(static_cast<size_t>(array.GetCount() > 0 ? array.GetCount() : 0));
    if (!items.empty())
        array.GetRange(0, static_cast<int>(items.size()), items.data());
    return items;
}

// A manager and a scratch folder named after pattern ("/tmp/objinteropXXXXXX"),
// removed with its files unless QMT_KEEP_INTEROP_FILES is set.
class PeerFolderTest : public ::testing::Test
{
protected:
    explicit PeerFolderTest(const char* pattern) : mPattern(pattern) {}

    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        std::string pattern = mPattern;
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        if (std::getenv("QMT_KEEP_INTEROP_FILES") == nullptr)
            std::system(("rm -rf '" + folder + "'").c_str());
        else
            std::printf("files kept in %s\n", folder.c_str());
        manager->Destroy();
    }

    VQmtSdkManager* manager = nullptr;
    std::string folder;

private:
    const char* mPattern;
};
