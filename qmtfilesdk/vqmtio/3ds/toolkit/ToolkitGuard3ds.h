#pragma once

// The 3DS toolkit keeps its state process-wide: the error list, the table
// of open files with its current context and the list of live databases.
// One read or write uses it at a time: the guard is taken while a file is
// open (OpenFile3ds takes it, CloseFile3ds gives it back) and by a writer
// for the whole of its write, and a caller on another thread waits until it
// is free. The thread that holds it may take it again (every take is given
// back once); a file opened on one thread may be closed on another.
class ToolkitGuard3ds
{
public:
    ToolkitGuard3ds() { Acquire(); }
    ~ToolkitGuard3ds() { Release(); }

    ToolkitGuard3ds(const ToolkitGuard3ds&) = delete;
    ToolkitGuard3ds& operator=(const ToolkitGuard3ds&) = delete;

    // Waits until no other thread holds the guard, then takes it.
    static void Acquire();
    // Gives back one take.
    static void Release();
};
