#pragma once

#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// While it lives, files of the process cannot grow past `bytes`: a write
// beyond fails (EFBIG) as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mPrevious = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mLimit);
        rlimit limit = mLimit;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mLimit);
        std::signal(SIGXFSZ, mPrevious);
    }

private:
    rlimit mLimit;
    void (*mPrevious)(int);
};

// A scratch folder, removed with its files, and whole-file helpers.
class MotionScratch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folderTemplate[] = "/tmp/motiontestXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    std::string Put(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    static std::string Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::string folder;
};

// The nodes below `holder`, depth first, each as its name and depth: the
// names, count and nesting of a skeleton's joints in one list.
inline std::vector<std::string> SkeletonOutline(VQmtNode* holder, int depth = 0)
{
    std::vector<std::string> outline;
    if (holder == nullptr)
        return outline;
    for (int i = 0; i < holder->GetChildCount(); ++i) {
        VQmtNode* child = holder->GetChild(i);
        outline.push_back(std::string(child->GetName()) + " at depth " + std::to_string(depth + 1));
        for (std::string& below : SkeletonOutline(child, depth + 1))
            outline.push_back(below);
    }
    return outline;
}
