#pragma once

class VQmtObject;

// Where the temporary-file peripheral keeps one object's current block.
struct VQmtOffloadRecord
{
    VQmtObject* mObject; // not owned
    int mReserved0;
    int mReserved1;
    // Position of the block's marker byte in the file; -1 when no valid block.
    long mOffset;
};
