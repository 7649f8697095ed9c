#pragma once

class VQmtObject;

// Walks the properties of an object depth first, from the first descendant
// of the object's root property. The walk ends when the returned property is
// not valid.
//
// TItem is the property type; the object model gives the root property of an
// object (GetRootProperty), the handle under a property (GetPropertyHandle),
// the descendant walk of handles (GetFirstDescendent, GetNextDescendent) and
// the construction of a property from a handle.
template <class TItem, class TObject = VQmtObject>
class VQmtIterator
{
public:
    explicit VQmtIterator(TObject* object) : mCurrent(), mObject(object) {}

    const TItem& GetFirst()
    {
        mCurrent = TItem(mObject->GetRootProperty().GetPropertyHandle().GetFirstDescendent());
        return mCurrent;
    }

    const TItem& GetNext()
    {
        mCurrent =
            TItem(mObject->GetRootProperty().GetPropertyHandle().GetNextDescendent(mCurrent.GetPropertyHandle()));
        return mCurrent;
    }

    const TItem& GetCurrent() const { return mCurrent; }

private:
    TItem mCurrent;
    TObject* mObject;
};
