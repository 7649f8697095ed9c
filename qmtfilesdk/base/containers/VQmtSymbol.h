#pragma once

// The id that the process-wide symbol table gives a (name, type) pair.
class VQmtSymbol
{
public:
    VQmtSymbol(const char* name, const char* type);
    ~VQmtSymbol() {}

    int GetID() const { return mID; }
    bool operator==(const VQmtSymbol& other) const { return mID == other.mID; }
    bool operator!=(const VQmtSymbol& other) const { return mID != other.mID; }

private:
    int mID;
};
