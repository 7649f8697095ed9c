#include "api/HFileObject.h"
#include "api/HImage.h"
#include "host/HostPluginLoader.h"
#include "host/HostSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system reads a file name up to its first NUL byte: every place of the
// API that takes a name refuses one that holds a NUL, and opens nothing.
TEST(HFileObjectTest, NamesWithANulByteAreRefused)
{
    const std::string folder = ::testing::TempDir() + "hoxa_nul_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string cut = folder + "/image.tif";
    const std::string named = cut + std::string(1, '\0') + ".other";

    HFileObject file;
    EXPECT_EQ(file.setRawFullName(HString(named)).statusCode(), HStatus::kInvalidParameter);
    EXPECT_TRUE(file.fullName().str().empty());
    EXPECT_FALSE(file.exists());
    ASSERT_TRUE(file.setRawFullName(HString(cut)));
    EXPECT_EQ(file.fullName().str(), cut);

    HImage image;
    ASSERT_TRUE(image.create(2, 2));
    EXPECT_EQ(image.writeToFile(HString(named)).statusCode(), HStatus::kInvalidParameter);
    struct stat info;
    EXPECT_NE(stat(cut.c_str(), &info), 0) << "no file was written under the cut name";
    ASSERT_TRUE(image.writeToFile(HString(cut)));
    EXPECT_EQ(image.readFromFile(HString(named)).statusCode(), HStatus::kInvalidParameter);

    hoxa::HostSession::instance().setEcho(false);
    EXPECT_EQ(hoxa::HostPluginLoader::instance().load(folder + "/plugin.so" + std::string(1, '\0')).statusCode(),
              HStatus::kInvalidParameter);
    hoxa::HostSession::instance().setEcho(true);
    std::remove(cut.c_str());
    rmdir(folder.c_str());
}

} // namespace
