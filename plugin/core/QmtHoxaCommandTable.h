#pragma once

#include <cstddef>

// The plug-in's HXL commands in registration order: name and creator.
struct QmtHoxaCommandEntry
{
    const char* mName;
    void* (*mCreator)();
};

class QmtHoxaCommandTable
{
public:
    static const QmtHoxaCommandEntry* Entries();
    static size_t Count();
};
