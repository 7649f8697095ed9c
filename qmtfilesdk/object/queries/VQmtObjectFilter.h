/*
 * Gives a predicate on objects whose negation follows from Match unless a subclass overrides it.
 */
#pragma once

class VQmtObject;

// A predicate on objects.
class VQmtObjectFilter
{
public:
    virtual ~VQmtObjectFilter() = default;

    virtual bool Match(const VQmtObject* object) const = 0;
    virtual bool NotMatch(const VQmtObject* object) const { return !Match(object); }
};
