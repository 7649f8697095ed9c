#pragma once

#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>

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

// Runs work on a thread whose stack is stackBytes: a walk that recursed a
// level a node would overflow it on a deep chain.
inline void OnSmallStack(size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A chain of depth limb nodes j0 .. j(depth - 1) below the scene's root,
// each a unit above its parent; j0 is selected, as the skeleton writers'
// root. Returns j0.
inline VQmtNode* JointChain(VQmtScene& scene, int depth)
{
    VQmtNode* above = scene.GetRootNode();
    VQmtNode* first = nullptr;
    for (int i = 0; i < depth; ++i) {
        VQmtNode* joint = VQmtNode::Create(&scene, ("j" + std::to_string(i)).c_str());
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(&scene, "");
        skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
        joint->SetNodeAttribute(skeleton);
        joint->SetDefaultT(VQmtVector4(0.0, 1.0, 0.0, 1.0));
        above->AddChild(joint);
        above = joint;
        first = first != nullptr ? first : joint;
    }
    if (first != nullptr)
        first->SetSelected(true);
    return first;
}
