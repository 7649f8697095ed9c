#pragma once

class VQmtConnectionPoint;

// Decides which connections a view of a connection point shows. The base
// filter accepts nothing and counts no references; derived filters may.
class VQmtConnectionPointFilter
{
public:
    VQmtConnectionPointFilter() = default;
    virtual ~VQmtConnectionPointFilter();

    // The filter to keep (takes a reference where the filter counts them).
    virtual VQmtConnectionPointFilter* Ref();
    // Lets go of a reference taken by Ref.
    virtual void Unref();
    // A tag of the filter's kind; 0 in the base.
    virtual unsigned int GetUniqueId() const;
    // Whether the point passes; false in the base.
    virtual bool IsValid(VQmtConnectionPoint* point) const;
    // Whether a connection with the point and type passes; the base asks IsValid.
    virtual bool IsValidConnection(VQmtConnectionPoint* point, int type) const;
    // Whether the other filter selects the same connections; false in the base.
    virtual bool IsEqual(const VQmtConnectionPointFilter* other) const;
};
