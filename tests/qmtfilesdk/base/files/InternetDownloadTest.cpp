/*
 * Tests the download functions against a small HTTP server that runs on its own thread inside the
 * test process, so no outside network is needed. The fixture first clears the proxy variables and
 * then starts the server; each test builds a URL from the server's port and checks the returned
 * buffer, the error text or the request lines the server recorded. Three outcomes are kept apart:
 * a body on success, an empty text when the connection is refused, and null for other failures.
 * Each non-null buffer goes back through QMTFree_Internet_Buffer.
 */
#include "base/files/InternetDownload.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Values run from 1 to 251 and are never zero, so a body also works as a C string. The pattern
// starts 1, 8, 15 and repeats after 251 bytes, which does not line up with power-of-two buffers,
// so a misplaced block is noticed.
unsigned char PatternByte(size_t i)
{
    return static_cast<unsigned char>(1 + (i * 7) % 251);
}

// A tiny HTTP/1.1 server on 127.0.0.1 that answers one request per connection.
//   /bytes/N       200 with N pattern bytes
//   /missing       404 with a short error page
//   /moved         302 to /bytes/1
//   absolute URLs  (proxy form) 200 "proxied <url>"
class LoopbackHttpServer
{
public:
    // Port 0 lets the system pick a free port, which getsockname then reads back. If the setup
    // fails, Port() stays 0 and no thread runs; tests check for that. The thread starts last, when
    // the socket, the port and all members it uses are ready.
    LoopbackHttpServer()
    {
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (mListen < 0 || bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(mListen, 8) != 0) {
            return;
        }
        socklen_t length = sizeof address;
        getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Run(); });
    }

    // The thread must end before the socket is closed, because Run still polls and accepts on it.
    // An idle Run sees the flag within about 50 ms.
    ~LoopbackHttpServer()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        if (mListen >= 0)
            close(mListen);
    }

    int Port() const { return mPort; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    // Returns a copy made under the lock, since the server thread may append while the test reads.
    std::vector<std::string> RequestLines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequestLines;
    }

private:
    void Run()
    {
        while (!mStop) {
            pollfd fd{mListen, POLLIN, 0};
            // The short timeout brings the loop back to mStop even when no client connects.
            if (poll(&fd, 1, 50) <= 0)
                continue;
            const int client = accept(mListen, nullptr, nullptr);
            if (client < 0)
                continue;
            Serve(client);
            close(client);
        }
    }

    void Serve(int client)
    {
        std::string request;
        char chunk[4096];
        // Reads up to the blank line that ends the headers, however the data is split over
        // packets. The size cap and the 5-second wait keep a bad client from holding the thread,
        // and with it the destructor, forever.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd fd{client, POLLIN, 0};
            if (poll(&fd, 1, 5000) <= 0)
                return;
            const ssize_t n = recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            request.append(chunk, static_cast<size_t>(n));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        {
            // The line is recorded before the reply is sent, so a test that has received its
            // answer is sure to find it in the list.
            std::lock_guard<std::mutex> lock(mMutex);
            mRequestLines.push_back(line);
        }
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        // For "GET /bytes/5 HTTP/1.1" the spaces are at 3 and 12, so 8 characters from position 4
        // give "/bytes/5".
        const std::string target = line.substr(first + 1, second - first - 1);

        std::string status = "200 OK";
        std::string extra;
        std::string body;
        // rfind with position 0 can match only at the start, so it works as a prefix test.
        if (target.rfind("/bytes/", 0) == 0) {
            const size_t count = std::strtoul(target.c_str() + 7, nullptr, 10);
            body.resize(count);
            for (size_t i = 0; i < count; ++i)
                body[i] = static_cast<char>(PatternByte(i));
        } else if (target == "/missing") {
            status = "404 Not Found";
            body = "<html>not here</html>";
        } else if (target == "/moved") {
            status = "302 Found";
            extra = "Location: /bytes/1\r\n";
        } else if (target.rfind("http://", 0) == 0) {
            body = "proxied " + target;
        } else {
            status = "500 Internal Server Error";
        }
        // The length is taken from the finished body, and extra carries its own line end, so the
        // blank line after it always closes the headers.
        std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n" + extra + "\r\n";
        SendAll(client, head);
        SendAll(client, body);
    }

    static void SendAll(int client, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            // send may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the client into an error return instead of a signal that would
            // end the test program.
            const ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    std::mutex mMutex;
    std::vector<std::string> mRequestLines;
};

// Sets proxy variables for one test and restores them afterwards.
class ProxyEnvironment
{
public:
    ProxyEnvironment()
    {
        for (const char* name : kNames) {
            const char* value = getenv(name);
            // The flag keeps an unset variable apart from one set to an empty text, so each is
            // restored as it was.
            mSaved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
            unsetenv(name);
        }
    }
    ~ProxyEnvironment()
    {
        for (size_t i = 0; i < mSaved.size(); ++i) {
            if (mSaved[i].first)
                setenv(kNames[i], mSaved[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    // mSaved is filled in this order, and the destructor matches both by index.
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<bool, std::string>> mSaved;
};

// Member order matters: the environment is cleared before the server thread starts and restored
// only after that thread has been joined, as members are destroyed in reverse.
class InternetDownloadTest : public ::testing::Test
{
protected:
    ProxyEnvironment mEnvironment; // no proxy unless a test sets one
    LoopbackHttpServer mServer;
};

} // namespace

TEST_F(InternetDownloadTest, ReturnsBodiesExactlyAcrossBufferGrowth)
{
    ASSERT_NE(mServer.Port(), 0);
    // The sizes cover an empty body, a small one, one byte below 1 MiB, exactly 1 MiB and a
    // multiple of it, where room for the final zero is easiest to get wrong.
    for (size_t size : {size_t(0), size_t(5), size_t(1048575), size_t(1048576), size_t(3 * 1048576)}) {
        char* body = QMTGet_Internet_Source_File(mServer.Url("/bytes/" + std::to_string(size)).c_str());
        ASSERT_NE(body, nullptr) << size;
        bool same = true;
        for (size_t i = 0; i < size && same; ++i)
            same = static_cast<unsigned char>(body[i]) == PatternByte(i);
        EXPECT_TRUE(same) << size;
        // The caller gets no length, so the zero after the last byte is part of the contract, even
        // for an empty body.
        EXPECT_EQ(body[size], '\0') << size;
        QMTFree_Internet_Buffer(body);
    }
    const std::vector<std::string> lines = mServer.RequestLines();
    ASSERT_FALSE(lines.empty());
    // Without a proxy the request line holds only the path, not the whole URL.
    EXPECT_EQ(lines.front(), "GET /bytes/0 HTTP/1.1");
}

TEST_F(InternetDownloadTest, NonSuccessStatusIsFailure)
{
    EXPECT_EQ(QMTGet_Internet_Source_File(mServer.Url("/missing").c_str()), nullptr);
    // The redirect is not followed; otherwise the one-byte body of /bytes/1 would come back.
    EXPECT_EQ(QMTGet_Internet_Source_File(mServer.Url("/moved").c_str()), nullptr);
    EXPECT_EQ(QMTGet_Internet_Source_File(mServer.Url("/error").c_str()), nullptr);
}

TEST_F(InternetDownloadTest, RefusedConnectionGivesEmptyText)
{
    // A port that was just free on the loopback interface.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    // The probe was bound but never listened, so after closing it nothing should answer on this
    // port and a connection is refused.
    close(probe);

    char* body = QMTGet_Internet_Source_File(("http://127.0.0.1:" + std::to_string(port) + "/x").c_str());
    // A refused connection gives an empty buffer, not null, and it has to be freed like any other.
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body, "");
    QMTFree_Internet_Buffer(body);
}

TEST_F(InternetDownloadTest, RejectsBadUrls)
{
    EXPECT_EQ(QMTGet_Internet_Source_File(nullptr), nullptr);
    EXPECT_EQ(QMTGet_Internet_Source_File(""), nullptr);
    EXPECT_EQ(QMTGet_Internet_Source_File("file:///etc/passwd"), nullptr);
    EXPECT_EQ(QMTGet_Internet_Source_File("not a url"), nullptr);
}

TEST_F(InternetDownloadTest, HonoursProxyEnvironment)
{
    // Names under .invalid never resolve, so an answer can only have come through the proxy, which
    // echoes the full URL it was asked for.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(mServer.Port())).c_str(), 1);
    char* body = QMTGet_Internet_Source_File("http://versions.invalid/list.xml");
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body, "proxied http://versions.invalid/list.xml");
    QMTFree_Internet_Buffer(body);
}

// The HTTP library is opened on the first download. When it cannot be
// loaded, the download fails and its caller learns why, on every try; the
// library that loads again afterwards serves the next download.
TEST_F(InternetDownloadTest, MissingHttpLibraryIsReportedToTheCaller)
{
    ASSERT_NE(mServer.Port(), 0);
    const std::string url = mServer.Url("/bytes/5");
    QmtInternetUseHttpLibrary("libqmt-no-such-http-library.so.0");
    // The second try shows that a failed load is reported again and not remembered as done.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(QMTGet_Internet_Source_File(url.c_str()), nullptr) << attempt;
        const std::string error = QMTGet_Internet_Error();
        EXPECT_EQ(error.rfind("the HTTP library libqmt-no-such-http-library.so.0 could not be loaded: ", 0), 0u)
            << error;
        EXPECT_NE(error.find("libqmt-no-such-http-library.so.0:"), std::string::npos) << error; // the loader's reason
    }
    // Null returns to the default library, so the next download works again without a restart.
    QmtInternetUseHttpLibrary(nullptr);
    char* body = QMTGet_Internet_Source_File(url.c_str());
    ASSERT_NE(body, nullptr) << QMTGet_Internet_Error();
    // strlen counts all five bytes because the pattern contains no zero.
    EXPECT_EQ(std::strlen(body), 5u);
    // A successful download clears the error text left by the earlier failures.
    EXPECT_STREQ(QMTGet_Internet_Error(), "");
    QMTFree_Internet_Buffer(body);
    EXPECT_EQ(QMTGet_Internet_Source_File(mServer.Url("/missing").c_str()), nullptr);
    EXPECT_STREQ(QMTGet_Internet_Error(), "the server answered with status 404");
}

TEST(InternetDownload, SmallHelpers)
{
    QMTFree_Internet_Buffer(nullptr);
    EXPECT_EQ(VGetProcessVirtualMemoryAvailSize(), 0u);
}
