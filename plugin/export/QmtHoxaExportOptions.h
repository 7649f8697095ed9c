#pragma once

// The export options that code run for every node and every curve asks
// for. Reading an option walks the settings tree by name, so an export
// reads these once, when it starts (QmtHoxaExportOptions::Scope), and
// answers from that copy until it ends; code run outside an export reads
// the settings each time. An option changed between two exports counts in
// the second.
class QmtHoxaExportOptions
{
public:
    // "Export|IncludeGrp|Animation" (default true).
    static bool Animation();
    // The constant key reducer is applied to exported curves (default false).
    static bool ReduceKeys();
    // The reducer keeps keys whose tangents are not all automatic
    // (default true).
    static bool ReduceKeepsNonAutoKeys();

    class Scope;

private:
    static QmtHoxaExportOptions Read();
    // The options of the export in progress, else read now.
    static QmtHoxaExportOptions Current();

    bool mAnimation = true;
    bool mReduceKeys = false;
    bool mReduceKeepsNonAutoKeys = true;
};

// Reads the options when made and has the export answer from them while it
// lives; scopes nest.
class QmtHoxaExportOptions::Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QmtHoxaExportOptions mOptions;
    const QmtHoxaExportOptions* mOuter;
};
