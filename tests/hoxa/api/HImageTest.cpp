#include "api/HImage.h"
#include "testapi/HoxaTestHost.h"
#include "../../common/FifoWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Images written and read back in a fresh folder.
class HImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/himageXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override
    {
        for (const char* name : {"a.tif", "a.bmp", "bad.tif", "bad.bmp"}) {
            std::remove((dir + "/" + name).c_str());
        }
        std::remove(dir.c_str());
    }

    // 4 x 2 pixels: the bottom row red to blue, the top row grey.
    static HImage sample()
    {
        HImage image;
        EXPECT_TRUE(image.create(4, 2));
        unsigned char* p = image.pixels();
        for (int x = 0; x < 4; ++x) {
            unsigned char* bottom = p + x * 4;
            bottom[0] = static_cast<unsigned char>(255 - x * 80);
            bottom[1] = 0;
            bottom[2] = static_cast<unsigned char>(x * 80);
            bottom[3] = 255;
            unsigned char* top = p + 16 + x * 4;
            top[0] = top[1] = top[2] = 128;
            top[3] = static_cast<unsigned char>(x * 60);
        }
        return image;
    }

    std::string dir;
};

TEST_F(HImageTest, TiffAndBmpRoundTripsKeepRowsAndChannels)
{
    HImage image = sample();
    for (const char* format : {"tif", "bmp"}) {
        std::string path = dir + "/a." + format;
        ASSERT_TRUE(image.writeToFile(path.c_str(), format)) << format;
        HImage back;
        ASSERT_TRUE(back.readFromFile(path.c_str(), HImage::kByte)) << format;
        unsigned w = 0;
        unsigned h = 0;
        ASSERT_TRUE(back.getSize(w, h));
        EXPECT_EQ(4u, w);
        EXPECT_EQ(2u, h);
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(image.pixels()[i], back.pixels()[i]) << format << " byte " << i;
        }
    }
}

TEST_F(HImageTest, BadFilesAndRequestsFail)
{
    HImage image;
    unsigned w = 0;
    unsigned h = 0;
    EXPECT_FALSE(image.getSize(w, h));
    EXPECT_EQ(nullptr, image.pixels());
    EXPECT_FALSE(image.readFromFile((dir + "/missing.tif").c_str()));
    {
        std::ofstream bad(dir + "/bad.tif", std::ios::binary);
        bad << "II*\0garbage";
    }
    EXPECT_FALSE(image.readFromFile((dir + "/bad.tif").c_str()));
    {
        // A BMP header claiming a huge image with no pixel data.
        unsigned char header[54] = {'B', 'M'};
        header[10] = 54;
        header[14] = 40;
        header[18] = header[19] = header[20] = 0xff;
        header[21] = 0x7f;
        header[22] = 2;
        header[28] = 24;
        std::ofstream bad(dir + "/bad.bmp", std::ios::binary);
        bad.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    EXPECT_FALSE(image.readFromFile((dir + "/bad.bmp").c_str()));
    EXPECT_FALSE(image.getSize(w, h)); // failed reads leave the image empty

    HImage good = sample();
    EXPECT_EQ(HStatus::kNotImplemented, good.writeToFile((dir + "/a.xyz").c_str(), "xyz").statusCode());
    EXPECT_FALSE(image.writeToFile((dir + "/a.tif").c_str(), "tif"));
    EXPECT_EQ(HStatus::kNotImplemented, image.readFromFile((dir + "/a.tif").c_str(), HImage::kFloat).statusCode());
    EXPECT_FALSE(image.create(0, 4));
}

// The TIFF library is opened on the first TIFF image: when it cannot be
// loaded, TIFF reads and writes fail with a status that says why, BMP files
// are still read and written, and the library serves again once it loads.
TEST_F(HImageTest, AMissingTiffLibraryIsTheReasonOfTheStatus)
{
    HImage image = sample();
    ASSERT_TRUE(image.writeToFile((dir + "/a.tif").c_str(), "tif"));
    std::ifstream file(dir + "/a.tif", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const char* const missing = "libqmt-no-such-tiff-library.so.0";
    const std::string expected = std::string("the TIFF library ") + missing + " could not be loaded: ";
    hoxa::HoxaTestHost::useTiffLibrary(missing);
    HImage back;
    const HStatus statuses[] = {
        back.readFromFile((dir + "/a.tif").c_str()),
        back.readFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "tiff"),
        image.writeToFile((dir + "/b.tif").c_str(), "tif"),
    };
    for (const HStatus& status : statuses) {
        EXPECT_FALSE(status);
        EXPECT_EQ(0u, status.errorString().str().rfind(expected, 0)) << status.errorString().str();
    }
    std::ifstream none(dir + "/b.tif");
    EXPECT_FALSE(none.good());
    EXPECT_TRUE(image.writeToFile((dir + "/a.bmp").c_str(), "bmp"));
    EXPECT_TRUE(back.readFromFile((dir + "/a.bmp").c_str()));
    hoxa::HoxaTestHost::useTiffLibrary(nullptr);
    ASSERT_TRUE(back.readFromFile((dir + "/a.tif").c_str()));
    EXPECT_EQ(0, std::memcmp(back.pixels(), image.pixels(), 4 * 2 * 4));
}

TEST_F(HImageTest, MemoryReadsGiveWhatFileReadsGive)
{
    HImage image = sample();
    for (const char* format : {"tif", "bmp"}) {
        std::string path = dir + "/a." + format;
        ASSERT_TRUE(image.writeToFile(path.c_str(), format)) << format;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        HImage back;
        ASSERT_TRUE(back.readFromMemory(data, bytes.size(), format)) << format;
        unsigned w = 0;
        unsigned h = 0;
        ASSERT_TRUE(back.getSize(w, h));
        EXPECT_EQ(4u, w);
        EXPECT_EQ(2u, h);
        EXPECT_EQ(0, std::memcmp(image.pixels(), back.pixels(), 32)) << format;
        // Cut short, the same bytes fail and leave the image as it was.
        HImage cut = sample();
        EXPECT_FALSE(cut.readFromMemory(data, bytes.size() - 8, format)) << format;
        EXPECT_EQ(0, std::memcmp(image.pixels(), cut.pixels(), 32)) << format;
        EXPECT_EQ(HStatus::kNotImplemented, back.readFromMemory(data, bytes.size(), "xyz").statusCode());
        EXPECT_FALSE(back.readFromMemory(data, 0, format));
    }
}

TEST_F(HImageTest, TheBmpSeedOfTheFuzzTargetIsTheSample)
{
    // seeds/sample.bmp (also a seed of the image reader's fuzz target) holds
    // the sample as the writer writes it.
    HImage seed;
    ASSERT_TRUE(seed.readFromFile((std::string(QMT_TEST_DATA_DIR) + "/seeds/sample.bmp").c_str()));
    HImage image = sample();
    EXPECT_EQ(0, std::memcmp(image.pixels(), seed.pixels(), 32));
    ASSERT_TRUE(image.writeToFile((dir + "/a.bmp").c_str(), "bmp"));
    std::ifstream written(dir + "/a.bmp", std::ios::binary);
    std::ifstream fixture(std::string(QMT_TEST_DATA_DIR) + "/seeds/sample.bmp", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>()),
              std::string((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>()));
}

} // namespace

namespace {

// An image is written as the host writes its files: into a FIFO, which
// stays a FIFO and gets the whole file, never over it; a folder is refused
// with the reason.
TEST_F(HImageTest, AnImageIsWrittenIntoAFifoAndRefusedOnAFolderWithTheReason)
{
    const HImage image = sample();
    for (const char* format : {"tif", "bmp"}) {
        SCOPED_TRACE(format);
        const std::string file = dir + "/a." + format;
        ASSERT_TRUE(image.writeToFile(file.c_str(), format));
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());

        // The FIFO's reader is open before the write, so that the writer's
        // open does not wait, and drains it meanwhile, so that an image
        // larger than the pipe holds does not wait either; a write that
        // still hangs is let go by the watchdog and fails the test.
        const std::string fifo = dir + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        std::string got;
        std::atomic<bool> written{false};
        std::thread drain([&] {
            char buffer[4096];
            for (;;) {
                pollfd ready = {reader, POLLIN, 0};
                poll(&ready, 1, 50);
                const ssize_t count = read(reader, buffer, sizeof(buffer));
                if (count > 0)
                    got.append(buffer, static_cast<size_t>(count));
                else if (written.load() && (count == 0 || errno == EAGAIN))
                    break;
            }
        });
        {
            FifoWatchdog watchdog(fifo);
            EXPECT_TRUE(image.writeToFile(fifo.c_str(), format));
            EXPECT_FALSE(watchdog.Fired()) << "the write into the FIFO did not end";
        }
        written = true;
        drain.join();
        close(reader);
        EXPECT_EQ(got, bytes);
        struct stat info;
        ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        unlink(fifo.c_str());

        const std::string folder = dir + "/folder";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const HStatus refused = image.writeToFile(folder.c_str(), format);
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.errorString().str().find("it is a folder"), std::string::npos) << refused.errorString().str();
        rmdir(folder.c_str());
    }
}

} // namespace
