/*
 * Fills an option tree in a fixed order, common options before the registered plug-ins, and builds
 * temporary file names that differ between processes.
 */
#include "OptionsTestSupport.h"

#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtIOPluginRegistry.h"

#include <unistd.h>

void FillWholeTree(VQmtIOSettings& settings)
{
    VQmtIOPluginRegistry* registry = settings.GetQmtSdkManager()->GetIOPluginRegistry();
    // On failure this returns from the helper alone; the calling test runs on with nothing filled.
    ASSERT_NE(registry, nullptr);
    FillCommonIOSettings(settings, true);
    FillCommonIOSettings(settings, false);
    Fill_Motion_Base_ReaderIOSettings(settings);
    Fill_Motion_Base_WriterIOSettings(settings);
    EXPECT_EQ(registry->FillIOSettingsForReadersRegistered(settings), 16);
    EXPECT_EQ(registry->FillIOSettingsForWritersRegistered(settings), 23);
}

std::string TempPath(const char* name)
{
    const char* folder = getenv("TMPDIR");
    // An empty TMPDIR counts as unset: process 42 and name "a.xml" then give
    // "/tmp/qmtoptions_42_a.xml".
    std::string path = folder != nullptr && *folder != 0 ? folder : "/tmp";
    return path + "/qmtoptions_" + std::to_string(getpid()) + "_" + name;
}
