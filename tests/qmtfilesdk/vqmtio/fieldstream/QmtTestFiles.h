#pragma once

// Small helpers of the scene file tests: a temporary folder removed at the
// end of the test, and whole-file reads and writes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace qmttest {
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/qmtfileXXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made ? made : "";
    }
    ~TempDir()
    {
        const std::string command = "rm -rf '" + mPath + "'";
        if (mPath.empty() || std::system(command.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << mPath;
    }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}
} // namespace qmttest
