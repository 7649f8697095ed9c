#pragma once

// The file a read bench reads: the one its command line names, else one
// that the bench writes into a new temporary folder, removed with it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bench {
class BenchInput
{
public:
    BenchInput() = default;
    BenchInput(const BenchInput&) = delete;
    BenchInput& operator=(const BenchInput&) = delete;

    ~BenchInput()
    {
        if (mFolder.empty())
            return;
        std::remove(mPath.c_str());
        rmdir(mFolder.c_str());
    }

    // argv[1] when given, else `name` in a new folder of the temporary
    // folder, written by write(path) (false when that fails); false when
    // there is no file to read.
    template <class Write>
    bool Make(int argc, char** argv, const std::string& name, Write write)
    {
        if (argc > 1) {
            mPath = argv[1];
            return true;
        }
        char pattern[] = "/tmp/readbenchXXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        mFolder = pattern;
        mPath = mFolder + "/" + name;
        std::printf("writing %s ...\n", mPath.c_str());
        std::fflush(stdout);
        return write(mPath);
    }

    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
    std::string mFolder;
};
} // namespace bench
