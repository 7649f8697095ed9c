#pragma once

// Helpers of the 3DS toolkit tests: chunk bytes made by hand, a scratch
// folder, and trees read from and written to files there. The toolkit's
// state is process-wide, so every test ends with all files closed, and the
// error list empty.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkFile3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"

namespace tds {
inline std::string U8(uint8_t v)
{
    return std::string(1, static_cast<char>(v));
}

inline std::string U16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string U32(uint32_t v)
{
    return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}

inline std::string F32(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

inline std::string Z(const std::string& text)
{
    return text + std::string(1, '\0');
}

// A whole chunk: header, payload, children.
inline std::string Chunk(uint16_t tag, const std::string& payload, const std::vector<std::string>& children = {})
{
    std::string body = payload;
    for (const std::string& child : children)
        body += child;
    return U16(tag) + U32(static_cast<uint32_t>(body.size() + 6)) + body;
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The texts of the recorded errors, oldest first.
inline std::string ErrorTexts()
{
    std::string texts;
    for (const errentry3ds* entry = ReturnErrorList3ds(); entry->id != NO_FTK_ERRORS; ++entry)
        texts += std::string(entry->text) + "\n";
    return texts;
}

inline bool HasError(errorid3ds id)
{
    for (const errentry3ds* entry = ReturnErrorList3ds(); entry->id != NO_FTK_ERRORS; ++entry)
        if (entry->id == id)
            return true;
    return false;
}

class Chunk3dsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tdstestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ClearErrList3ds();
    }

    void TearDown() override
    {
        for (chunk3ds*& root : roots)
            ReleaseChunk3ds(&root);
        CloseAllFiles3ds();
        ClearErrList3ds();
        ignoreftkerr3ds = 0;
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // Writes bytes to a file and reads its tree; the tree is released at
    // the end of the test.
    chunk3ds* Load(const std::string& bytes, const std::string& name = "in.3ds")
    {
        WriteWhole(Path(name), bytes);
        file3ds* file = OpenFile3ds(Path(name).c_str(), "rb");
        EXPECT_NE(file, nullptr) << ErrorTexts();
        if (file == nullptr)
            return nullptr;
        chunk3ds* root = nullptr;
        CreateChunkTree3ds(file, &root);
        roots.push_back(root);
        return root;
    }

    // Writes a tree to a new file and gives its bytes.
    std::string Save(chunk3ds* root, const std::string& name = "out.3ds")
    {
        file3ds* file = OpenFile3ds(Path(name).c_str(), "wb");
        EXPECT_NE(file, nullptr) << ErrorTexts();
        if (file == nullptr)
            return std::string();
        WriteChunkTree3ds(file, root);
        EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
        CloseFile3ds(file);
        return ReadWhole(Path(name));
    }

    // Keeps a tree made in the test until its end.
    chunk3ds* Keep(chunk3ds* root)
    {
        roots.push_back(root);
        return root;
    }

    std::string folder;
    std::vector<chunk3ds*> roots;
};
} // namespace tds
