#pragma once

// The changes a command makes to the scene, kept while the command runs so
// that a command that fails leaves the scene as it was. From construction
// on, every change made through the host (nodes made, deleted, renamed or
// moved, values, locks, attributes and set members written, connections
// made or broken, namespaces, units, time, selection and view camera) is
// kept with what it replaced. rollBack() undoes them all, newest first;
// keep() keeps them. Destroyed with neither called, the changes are kept.
// Journals nest: an inner one rolled back undoes its own changes only.
class HCommandJournal
{
public:
    HCommandJournal();
    ~HCommandJournal();
    HCommandJournal(const HCommandJournal&) = delete;
    HCommandJournal& operator=(const HCommandJournal&) = delete;

    // Puts the scene back as it was at construction; the number of nodes
    // the command had made that were deleted. Once only.
    unsigned int rollBack();
    // Whether anything was changed since construction (false once rolled
    // back or kept).
    bool hasChanges() const;
    void keep();

private:
    bool mOpen = true;
};
