#pragma once

class VPlug;

// Accepts the plugs of one legacy class (or of a class derived from it). The
// filter reads the class id through a pointer to the class's id variable, so
// it sees the id that registration assigns later. The filter of class "None"
// (id -1) accepts everything, a null plug included.
class VPlugFilter
{
public:
    constexpr explicit VPlugFilter(int* pClassId) : mClassId(pClassId) {}
    virtual ~VPlugFilter() = default;

    virtual bool Is(VPlug* pPlug);
    virtual bool IsEqual(VPlugFilter* pFilter);
    virtual bool IsEqual(int pClassId);
    virtual int GetFilterClassId();

private:
    int* mClassId;
};
