// qmtconvert reads its input as a regular file whatever its reader: a FIFO,
// with or without a writer, is refused at once with what it is, never
// waited on nor read in part and then called empty or unreadable.

#include "../interop/PeerPrograms.h"
#include "RoadPrograms.h"

#include "vqmtio/VQmtIOPluginRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using roadprograms::kBuilt;
using roadprograms::kConvert;
using roadprograms::kNotBuilt;

namespace {

class InputKindRoads : public PeerFolderTest
{
protected:
    InputKindRoads() : PeerFolderTest("/tmp/inputkindroadsXXXXXX") {}

    // qmtconvert from the input to a QMT file, given a minute at most; its
    // output and errors, and whether it ended with the status 1.
    bool ConvertFails(const std::string& input, std::string& log)
    {
        int status = 0;
        log = RunCommand("cd '" + folder + "' && timeout 60 '" + kConvert + "' '" + input + "' out.qmt 2>&1", status);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    }
};

TEST_F(InputKindRoads, AFifoOfEveryReaderIsRefusedAtOnceWithTheReason)
{
    ASSERT_TRUE(kBuilt) << kNotBuilt;
    VQmtIOPluginRegistry* registry = manager->GetIOPluginRegistry();
    ASSERT_NE(nullptr, registry);
    for (int id = 0; id < registry->GetReaderFormatCount(); ++id) {
        const std::string name = std::string("pipe") + std::to_string(id) + "." + registry->GetReaderFormatExtension(id);
        SCOPED_TRACE(name);
        ASSERT_EQ(0, mkfifo((folder + "/" + name).c_str(), 0600));
        const std::string reason = std::string("qmtconvert: File not opened: ") +
                                   (registry->ReaderIsQMT(id) ? "a QMT file" : "a scene file") +
                                   " is read from a regular file, and \"" + name +
                                   "\" is a FIFO (a named pipe): save its content to a file first\n";
        std::string log;
        EXPECT_TRUE(ConvertFails(name, log)) << "without a writer: " << log;
        EXPECT_EQ(reason, log) << "without a writer";

        // The writer has written the whole content and holds the pipe open.
        const int writer = open((folder + "/" + name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::string content = "a whole scene\n";
        ASSERT_EQ(static_cast<ssize_t>(content.size()), write(writer, content.data(), content.size()));
        EXPECT_TRUE(ConvertFails(name, log)) << "with a writer: " << log;
        EXPECT_EQ(reason, log) << "with a writer";
        close(writer);
        EXPECT_NE(0, access((folder + "/out.qmt").c_str(), F_OK)) << "no output is written";
    }
}

} // namespace
