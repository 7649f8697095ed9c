#pragma once

#include "object/connections/VQmtConnectionPoint.h"
#include "object/connections/VQmtConnectionPointFilter.h"

#include <typeinfo>

class VQmtProperty;

// A reference-counted predicate on a property, optionally with the type of
// the connection through which the property is reached. Each query carries
// a connection-point filter through which a connection point builds and
// caches a filtered view. The base query accepts everything.
class VQmtQuery
{
public:
    // The filter that belongs to a query and refers back to it; its
    // reference count is the query's.
    class VQmtInternalFilter : public VQmtConnectionPointFilter
    {
    public:
        explicit VQmtInternalFilter(VQmtQuery* query) : mQuery(query) {}

        VQmtConnectionPointFilter* Ref() override;
        void Unref() override;
        unsigned int GetUniqueId() const override;
        bool IsValid(VQmtConnectionPoint* point) const override;
        bool IsValidConnection(VQmtConnectionPoint* point, int type) const override;
        bool IsEqual(const VQmtConnectionPointFilter* other) const override;

        VQmtQuery* GetQuery() const { return mQuery; }

    private:
        VQmtQuery* mQuery;
    };

    enum
    {
        kUniqueId = 0x1452e230
    };

    // A new base query (reference count 1).
    static VQmtQuery* Create();

    virtual unsigned int GetUniqueId() const;
    virtual bool IsValid(const VQmtProperty& property) const;
    virtual bool IsValid(const VQmtProperty& property, kQmtConnectionType type) const;
    virtual bool IsEqual(const VQmtQuery* other) const;

    VQmtQuery* Ref();
    // Deletes the query when the last reference goes.
    void Unref();
    int GetRefCount() const { return mRefCount; }

    VQmtInternalFilter* GetFilter() { return &mFilter; }

    VQmtQuery(const VQmtQuery&) = delete;
    VQmtQuery& operator=(const VQmtQuery&) = delete;

protected:
    VQmtQuery();
    virtual ~VQmtQuery();

    // Whether the property is the root (id 0) of a page.
    static bool IsRootProperty(const VQmtProperty& property);

    // The other query as a T, or null. Views are looked up by comparing
    // queries often: a query of exactly class T is told by its type alone,
    // only a class derived from another goes through the full cast.
    template <class T>
    static const T* QueryAs(const VQmtQuery* other)
    {
        if (other == nullptr)
            return nullptr;
        if (typeid(*other) == typeid(T))
            return static_cast<const T*>(other);
        return dynamic_cast<const T*>(other);
    }

private:
    VQmtInternalFilter mFilter;
    int mRefCount;
};
