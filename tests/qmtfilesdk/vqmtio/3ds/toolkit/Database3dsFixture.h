#pragma once

// Helpers of the database tests: databases kept until the end of a test,
// saved to files and loaded back from them.

#include "Chunk3dsFixture.h"

#include "vqmtio/3ds/toolkit/Database3ds.h"

namespace tds {
class Database3dsTest : public Chunk3dsTest
{
protected:
    void TearDown() override
    {
        for (database3ds*& db : dbs)
            ReleaseDatabase3ds(&db);
        Chunk3dsTest::TearDown();
    }

    // A new database of the kind, kept until the end of the test.
    database3ds* NewDb(dbtype3ds type = MeshFile3ds)
    {
        database3ds* db = nullptr;
        InitDatabase3ds(&db);
        CreateNewDatabase3ds(db, type);
        dbs.push_back(db);
        return db;
    }

    // Writes a database to a file (closed afterwards) and gives its bytes.
    std::string SaveDb(database3ds* db, const std::string& name = "db.3ds")
    {
        file3ds* file = OpenFile3ds(Path(name).c_str(), "wb");
        EXPECT_NE(file, nullptr) << ErrorTexts();
        if (file == nullptr)
            return std::string();
        WriteDatabase3ds(file, db);
        EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts() << ErrDetail3ds();
        CloseFile3ds(file);
        return ReadWhole(Path(name));
    }

    // Loads a file into a new database (the file stays open).
    database3ds* LoadDb(const std::string& name)
    {
        file3ds* file = OpenFile3ds(Path(name).c_str(), "rb");
        EXPECT_NE(file, nullptr) << ErrorTexts();
        database3ds* db = nullptr;
        InitDatabase3ds(&db);
        dbs.push_back(db);
        if (file != nullptr)
            CreateDatabase3ds(file, db);
        EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
        return db;
    }

    // Writes bytes to a file and loads them.
    database3ds* LoadBytes(const std::string& bytes, const std::string& name = "in.3ds")
    {
        WriteWhole(Path(name), bytes);
        return LoadDb(name);
    }

    // Saves and loads back.
    database3ds* RoundTrip(database3ds* db, const std::string& name = "db.3ds")
    {
        SaveDb(db, name);
        return LoadDb(name);
    }

    std::vector<database3ds*> dbs;
};

// The tags of a chunk's children, in order.
inline std::vector<chunktag3ds> ChildTags(const chunk3ds* chunk)
{
    std::vector<chunktag3ds> tags;
    for (const chunk3ds* child = chunk != nullptr ? chunk->children : nullptr; child != nullptr; child = child->sibling)
        tags.push_back(child->tag);
    return tags;
}

inline chunk3ds* Find(chunk3ds* root, chunktag3ds tag)
{
    chunk3ds* found = nullptr;
    if (root != nullptr)
        FindChunk3ds(root, tag, &found);
    return found;
}
} // namespace tds
