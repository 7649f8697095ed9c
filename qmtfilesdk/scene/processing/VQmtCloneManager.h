#pragma once

#include "base/containers/VMap.h"
#include "object/VQmtObject.h"
#include "object/queries/VQmtCriteria.h"
#include "scene/processing/VQmtDependenciesHelper.h"

// Clones groups of connected objects. A clone set maps each object to clone
// to the way it is cloned; Clone makes every clone first and then rebuilds
// the connections of each clone by its element's policies, so that clones
// that drew on each other draw on each other's clones. The set owns neither
// its objects nor the clones (which belong to the manager, like every
// object). Nothing is kept between calls.
class VQmtCloneManager
{
public:
    // Source policy bits.
    static constexpr int sConnectToOriginal = 1; // keep drawing on the original source
    static constexpr int sConnectToClone = 2;    // draw on the clone of a source in the set
    static constexpr int sMaximumCloneDepth = 255;

    struct CloneSetElement
    {
        explicit CloneSetElement(int sourcePolicy = 0, int externalDestinationPolicy = 0,
                                 VQmtObject::ECloneType cloneType = VQmtObject::eReferenceClone)
            : mCloneType(cloneType), mSourcePolicy(sourcePolicy), mExternalDestinationPolicy(externalDestinationPolicy),
              mClone(nullptr)
        {
        }

        VQmtObject::ECloneType mCloneType;
        // Bits sConnectToClone and sConnectToOriginal: what becomes of the
        // connections in which the object's properties are destinations.
        int mSourcePolicy;
        // Bit 1: the clone also feeds every destination of the object that
        // is outside the set.
        int mExternalDestinationPolicy;
        // The clone; null until Clone has run, or when the object gave none.
        VQmtObject* mClone;
    };

    typedef VMap<VQmtObject*, CloneSetElement, VQmtObjectCompare> CloneSet;

    VQmtCloneManager();
    virtual ~VQmtCloneManager();

    // Clones every object of the set into the container, then rebuilds the
    // connections; true when every clone and every connection was made.
    // Nothing is undone on failure.
    virtual bool Clone(CloneSet& set, VQmtObject* container) const;
    // Adds the dependents of object (see VQmtDependenciesHelper), each with a
    // copy of element; objects already in the set keep their element.
    virtual void AddDependents(CloneSet& set, const VQmtObject* object, const CloneSetElement& element,
                               VQmtCriteria criteria, int depth) const;

private:
    bool CloneConnections(const CloneSet::RecordType& entry, const CloneSet& set) const;
};
