/*
 * Keeps records sorted by key: a change walks down from the root to its place, relinks there, and
 * then repairs colours and shape on the way up. The repairs restore three rules: the root is
 * black, a red record has no red child, and all paths from a record down to a null child pass
 * equally many black records. Insert links a red record before repairing; Remove unlinks and
 * repairs before it releases the record. Parent links let iterators step without a stack, and
 * record memory comes from the tree's own allocator.
 */
#pragma once

#include <cstddef>
#include <new>

#include "base/containers/VPair.h"
#include "base/containers/VRecordAllocatorTraits.h"

// The balanced binary search tree under VMap, VSet2 and VQmtMap. TData holds
// what a record stores and gives its key through GetKey(); TCompare is called
// as compare(record key, given key) and returns a negative number, 0 or a
// positive number. There are no sentinel records: a null child counts as a
// black leaf. Records never move, so a record pointer stays valid until that
// record is removed or the tree is cleared.
template <class TData, class TCompare, class TAllocator>
class VRedBlackTree
{
public:
    typedef typename TData::KeyType KeyType;
    typedef TData DataType;

    enum EColor
    {
        eRed = 0,
        eBlack = 1
    };

    class RecordType
    {
    public:
        const KeyType& GetKey() const { return mData.GetKey(); }
        const DataType& GetData() const { return mData; }
        DataType& GetData() { return mData; }
        auto& GetValue() { return mData.GetValue(); }
        const auto& GetValue() const { return mData.GetValue(); }

        // In-order neighbours, null past either end.
        const RecordType* Successor() const
        {
            const RecordType* record = this;
            if (record->mRightChild)
                return record->mRightChild->Minimum();
            // Without a right child, the next record is the first ancestor reached from its left
            // side. With 2 as root over 1 and 3, record 1 gives 2, while 3 climbs past 2 and ends
            // with the root's null parent.
            while (record->mParent && record == record->mParent->mRightChild)
                record = record->mParent;
            return record->mParent;
        }
        RecordType* Successor() { return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Successor()); }

        const RecordType* Predecessor() const
        {
            const RecordType* record = this;
            if (record->mLeftChild)
                return record->mLeftChild->Maximum();
            while (record->mParent && record == record->mParent->mLeftChild)
                record = record->mParent;
            return record->mParent;
        }
        RecordType* Predecessor()
        {
            return const_cast<RecordType*>(static_cast<const RecordType*>(this)->Predecessor());
        }

        const RecordType* Minimum() const
        {
            const RecordType* record = this;
            while (record->mLeftChild)
                record = record->mLeftChild;
            return record;
        }
        const RecordType* Maximum() const
        {
            const RecordType* record = this;
            while (record->mRightChild)
                record = record->mRightChild;
            return record;
        }

        bool IsBlack() const { return mColor == eBlack; }
        const RecordType* GetParent() const { return mParent; }
        const RecordType* GetLeftChild() const { return mLeftChild; }
        const RecordType* GetRightChild() const { return mRightChild; }

        DataType mData;
        RecordType* mParent;
        RecordType* mLeftChild;
        RecordType* mRightChild;
        unsigned int mColor : 2;

    private:
        // Construction and destruction are private because records live in allocator memory, which
        // only the tree obtains and gives back.
        friend class VRedBlackTree;
        // A new record is red, since a red leaf leaves the black count of every path unchanged.
        explicit RecordType(const DataType& data)
            : mData(data), mParent(nullptr), mLeftChild(nullptr), mRightChild(nullptr), mColor(eRed)
        {
        }
        ~RecordType() {}
    };

    // Forward iteration in ascending key order; End() holds no record.
    template <class TRecord>
    class IteratorBase
    {
    public:
        IteratorBase() : mRecord(nullptr) {}
        explicit IteratorBase(TRecord* record) : mRecord(record) {}
        // Lets an Iterator become a ConstIterator; the other direction fails to compile because
        // the pointer would lose its const.
        template <class TOther>
        IteratorBase(const IteratorBase<TOther>& other) : mRecord(other.GetRecord())
        {
        }

        TRecord& operator*() const { return *mRecord; }
        TRecord* operator->() const { return mRecord; }
        TRecord* GetRecord() const { return mRecord; }

        IteratorBase& operator++()
        {
            if (mRecord)
                mRecord = mRecord->Successor();
            return *this;
        }
        IteratorBase operator++(int)
        {
            IteratorBase old(*this);
            ++*this;
            return old;
        }
        // End() holds no record, so stepping back from it stays at End() and does not reach the
        // last record.
        IteratorBase& operator--()
        {
            if (mRecord)
                mRecord = mRecord->Predecessor();
            return *this;
        }

        template <class TOther>
        bool operator==(const IteratorBase<TOther>& other) const
        {
            return mRecord == other.GetRecord();
        }
        template <class TOther>
        bool operator!=(const IteratorBase<TOther>& other) const
        {
            return mRecord != other.GetRecord();
        }

    private:
        TRecord* mRecord;
    };

    typedef IteratorBase<RecordType> Iterator;
    typedef IteratorBase<const RecordType> ConstIterator;

    VRedBlackTree() : mRoot(nullptr), mSize(0), mAllocator(sizeof(RecordType)) {}

    VRedBlackTree(const VRedBlackTree& other) : mRoot(nullptr), mSize(0), mAllocator(sizeof(RecordType))
    {
        CopyFrom(other);
    }

    VRedBlackTree& operator=(const VRedBlackTree& other)
    {
        // Without this test, assigning a tree to itself would clear the source before it is
        // copied.
        if (&other != this) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }

    // The body runs before the members are destroyed, so mAllocator still exists while the records
    // are released.
    ~VRedBlackTree() { Clear(); }

    int GetSize() const { return mSize; }
    bool Empty() const { return mSize == 0; }
    void Reserve(size_t n) { VRecordAllocatorTraits<TAllocator>::Reserve(mAllocator, n); }
    const RecordType* GetRoot() const { return mRoot; }

    void Clear()
    {
        ClearSubTree(mRoot);
        mRoot = nullptr;
        mSize = 0;
    }

    const RecordType* Find(const KeyType& key) const
    {
        const RecordType* record = mRoot;
        while (record) {
            const int order = mCompare(record->GetKey(), key);
            if (order < 0)
                record = record->mRightChild;
            else if (order > 0)
                record = record->mLeftChild;
            else
                return record;
        }
        return nullptr;
    }
    RecordType* Find(const KeyType& key)
    {
        return const_cast<RecordType*>(static_cast<const VRedBlackTree*>(this)->Find(key));
    }

    // The first record whose key orders after the given key, or null.
    const RecordType* UpperBound(const KeyType& key) const
    {
        const RecordType* candidate = nullptr;
        const RecordType* record = mRoot;
        while (record) {
            // A record after the key is the best so far, and only its left subtree can hold a
            // closer one. Equal keys go right: with 20 as root over 10 and 30, UpperBound(20)
            // moves on to 30 and returns it, while UpperBound(30) finds nothing and returns null.
            if (mCompare(record->GetKey(), key) > 0) {
                candidate = record;
                record = record->mLeftChild;
            } else
                record = record->mRightChild;
        }
        return candidate;
    }
    RecordType* UpperBound(const KeyType& key)
    {
        return const_cast<RecordType*>(static_cast<const VRedBlackTree*>(this)->UpperBound(key));
    }

    const RecordType* Minimum() const { return mRoot ? mRoot->Minimum() : nullptr; }
    RecordType* Minimum() { return const_cast<RecordType*>(static_cast<const VRedBlackTree*>(this)->Minimum()); }
    const RecordType* Maximum() const { return mRoot ? mRoot->Maximum() : nullptr; }
    RecordType* Maximum() { return const_cast<RecordType*>(static_cast<const VRedBlackTree*>(this)->Maximum()); }

    // Inserts data unless its key is present. Returns the record holding the
    // key and whether it was added; a present key keeps its record and data.
    // When no record can be allocated the result is (null, false) and the
    // tree is unchanged.
    VPair<RecordType*, bool> Insert(const DataType& data)
    {
        const KeyType& key = data.GetKey();
        RecordType* parent = nullptr;
        RecordType* record = mRoot;
        while (record) {
            const int order = mCompare(record->GetKey(), key);
            if (order == 0)
                return VPair<RecordType*, bool>(record, false);
            parent = record;
            record = order < 0 ? record->mRightChild : record->mLeftChild;
        }

        RecordType* added = NewRecord(data);
        if (!added)
            return VPair<RecordType*, bool>(nullptr, false);
        ++mSize;

        added->mParent = parent;
        // The search kept only the last record it passed, so the side to link on is found by
        // comparing once more.
        if (!parent)
            mRoot = added;
        else if (mCompare(parent->GetKey(), key) < 0)
            parent->mRightChild = added;
        else
            parent->mLeftChild = added;

        FixNodesAfterInsertion(added);
        mRoot->mColor = eBlack;
        return VPair<RecordType*, bool>(added, true);
    }

    bool Remove(const KeyType& key)
    {
        RecordType* record = Find(key);
        if (!record)
            return false;
        RemoveNode(record);
        --mSize;
        // The release comes last because RemoveNode still works with the record's links and
        // colour. A key that refers into this record must not be used after this.
        DeleteRecord(record);
        return true;
    }

    // Unlinks a record from the tree without releasing it.
    void RemoveNode(RecordType* z)
    {
        // With two children, z is replaced by y, the smallest record of its right subtree, which
        // has no left child and is easy to unlink. y is relinked instead of having its data copied
        // into z, which keeps outside pointers to y valid.
        if (z->mLeftChild && z->mRightChild) {
            RecordType* y = z->mRightChild;
            while (y->mLeftChild)
                y = y->mLeftChild;
            RecordType* x = y->mRightChild;
            // This is z itself when z's right child has no left child. x then hangs under z for a
            // while, and y takes it over with z's other links.
            RecordType* yParent = y->mParent;
            ReplaceChild(yParent, y, x);
            if (x)
                x->mParent = yParent;
            // The repair runs while z is still linked and y is out of the tree. Its rotations may
            // change z's colour, parent and children, so y copies them only afterwards.
            if (y->mColor == eBlack)
                FixNodesAfterRemoval(yParent, x);

            // Put y in z's place.
            y->mColor = z->mColor;
            y->mParent = z->mParent;
            ReplaceChild(z->mParent, z, y);
            y->mLeftChild = z->mLeftChild;
            y->mRightChild = z->mRightChild;
            if (y->mLeftChild)
                y->mLeftChild->mParent = y;
            if (y->mRightChild)
                y->mRightChild->mParent = y;
        } else {
            RecordType* x = z->mLeftChild ? z->mLeftChild : z->mRightChild;
            RecordType* parent = z->mParent;
            ReplaceChild(parent, z, x);
            if (x)
                x->mParent = parent;
            // Unlinking a red record changes no black count, but a black one leaves the paths
            // through x one black record short.
            if (z->mColor == eBlack)
                FixNodesAfterRemoval(parent, x);
        }
        // The size is not touched here; Remove lowers it after this call.
        z->mParent = nullptr;
        z->mLeftChild = nullptr;
        z->mRightChild = nullptr;
    }

    // Mends a subtree x whose paths are one black record short. The parent is passed separately
    // because x may be null and then cannot name it. Each round either ends the shortage or moves
    // it one level up.
    void FixNodesAfterRemoval(RecordType* parent, RecordType* x)
    {
        for (;;) {
            if (x && x->mColor == eRed) {
                x->mColor = eBlack;
                break;
            }
            // At the root the shortage applies to all paths alike, so their counts agree again.
            if (!parent)
                break;

            const bool xIsLeft = parent->mLeftChild == x;
            RecordType* w = xIsLeft ? parent->mRightChild : parent->mLeftChild;
            // A red sibling is rotated above the parent. The new sibling is one of its former
            // children and is black, as the cases below require, and the parent is now red.
            if (w && w->mColor == eRed) {
                parent->mColor = eRed;
                w->mColor = eBlack;
                if (xIsLeft)
                    RotateLeft(parent);
                else
                    RotateRight(parent);
                w = xIsLeft ? parent->mRightChild : parent->mLeftChild;
            }
            if (!w) {
                // Cannot happen in a valid tree; move up rather than fault.
                x = parent;
                parent = parent->mParent;
                continue;
            }
            // Turning w red makes its side as short as x's. A red parent can then turn black and
            // make up for both sides; a black parent passes the shortage up.
            if (IsBlack(w->mLeftChild) && IsBlack(w->mRightChild)) {
                w->mColor = eRed;
                if (parent->mColor == eRed) {
                    parent->mColor = eBlack;
                    break;
                }
                x = parent;
                parent = parent->mParent;
                continue;
            }
            if (xIsLeft) {
                // The child of w away from x is black, so the near one must be red, and therefore
                // not null, because both being black was handled above. This rotation brings a red
                // record to the far side for the final step.
                if (IsBlack(w->mRightChild)) {
                    w->mColor = eRed;
                    w->mLeftChild->mColor = eBlack;
                    RotateRight(w);
                    w = parent->mRightChild;
                }
                // w rises into the parent's place and takes its colour, so nothing above has to
                // change. Take a black 20 with x null on its left and a black 30 on its right,
                // whose right child is a red 40: afterwards 30 is on top with black children 20
                // and 40, and both sides count alike.
                w->mColor = parent->mColor;
                parent->mColor = eBlack;
                if (w->mRightChild)
                    w->mRightChild->mColor = eBlack;
                RotateLeft(parent);
            } else {
                // The same two steps mirrored, with w on the left and its left child as the far
                // one.
                if (IsBlack(w->mLeftChild)) {
                    w->mColor = eRed;
                    w->mRightChild->mColor = eBlack;
                    RotateLeft(w);
                    w = parent->mLeftChild;
                }
                w->mColor = parent->mColor;
                parent->mColor = eBlack;
                if (w->mLeftChild)
                    w->mLeftChild->mColor = eBlack;
                RotateRight(parent);
            }
            break;
        }
        if (mRoot)
            mRoot->mColor = eBlack;
    }

    void ClearSubTree(RecordType* record)
    {
        if (!record)
            return;
        // Children go first because their links are read from the record. The caller must reset
        // whatever pointed at this subtree, as Clear does with mRoot.
        ClearSubTree(record->mLeftChild);
        ClearSubTree(record->mRightChild);
        DeleteRecord(record);
    }

    // A copy of the subtree with the same shape and colours; the copy's root
    // has no parent. Returns null (releasing what was copied) when a record
    // cannot be allocated.
    RecordType* DuplicateSubTree(const RecordType* record)
    {
        if (!record)
            return nullptr;
        RecordType* copy = NewRecord(record->mData);
        if (!copy)
            return nullptr;
        // Copying colour and shape as they are keeps the tree rules, so no key is compared and no
        // repair is needed.
        copy->mColor = record->mColor;
        if (record->mLeftChild) {
            copy->mLeftChild = DuplicateSubTree(record->mLeftChild);
            if (!copy->mLeftChild) {
                ClearSubTree(copy);
                return nullptr;
            }
            copy->mLeftChild->mParent = copy;
        }
        if (record->mRightChild) {
            copy->mRightChild = DuplicateSubTree(record->mRightChild);
            if (!copy->mRightChild) {
                // The left half is complete by now and is released along with the copy; the failed
                // right child is null and is skipped.
                ClearSubTree(copy);
                return nullptr;
            }
            copy->mRightChild->mParent = copy;
        }
        return copy;
    }

private:
    static bool IsBlack(const RecordType* record) { return !record || record->mColor == eBlack; }

    RecordType* NewRecord(const DataType& data)
    {
        void* memory = VRecordAllocatorTraits<TAllocator>::Allocate(mAllocator);
        if (!memory)
            return nullptr;
        return new (memory) RecordType(data);
    }

    void DeleteRecord(RecordType* record)
    {
        // Records are built by placement new, so the destructor is called by hand before the
        // memory is returned. With an allocator that has no FreeMemory, the memory simply stays
        // with it.
        record->~RecordType();
        VRecordAllocatorTraits<TAllocator>::Free(mAllocator, record);
    }

    void CopyFrom(const VRedBlackTree& other)
    {
        mRoot = DuplicateSubTree(other.mRoot);
        // A failed copy leaves this tree empty, so its size has to be 0 and not that of the
        // source.
        mSize = mRoot ? other.mSize : 0;
    }

    // Changes only the link downwards, or the root when there is no parent; setting newChild's
    // parent is up to the caller.
    void ReplaceChild(RecordType* parent, RecordType* oldChild, RecordType* newChild)
    {
        if (!parent)
            mRoot = newChild;
        else if (parent->mLeftChild == oldChild)
            parent->mLeftChild = newChild;
        else
            parent->mRightChild = newChild;
    }

    // Lifts the right child, which must not be null, into the record's place without changing key
    // order. If 10 has right child 20 and that has left child 15, then 20 ends on top, 10 becomes
    // its left child and 15 becomes the right child of 10.
    void RotateLeft(RecordType* record)
    {
        RecordType* child = record->mRightChild;
        record->mRightChild = child->mLeftChild;
        if (child->mLeftChild)
            child->mLeftChild->mParent = record;
        child->mParent = record->mParent;
        ReplaceChild(record->mParent, record, child);
        child->mLeftChild = record;
        record->mParent = child;
    }

    // The mirror of RotateLeft, so here the left child must not be null.
    void RotateRight(RecordType* record)
    {
        RecordType* child = record->mLeftChild;
        record->mLeftChild = child->mRightChild;
        if (child->mRightChild)
            child->mRightChild->mParent = record;
        child->mParent = record->mParent;
        ReplaceChild(record->mParent, record, child);
        child->mRightChild = record;
        record->mParent = child;
    }

    // On each round x is red, and the one rule that can be broken between records is that its
    // parent is red too.
    void FixNodesAfterInsertion(RecordType* x)
    {
        for (;;) {
            RecordType* p = x->mParent;
            if (!p) {
                x->mColor = eBlack;
                return;
            }
            if (p->mColor == eBlack)
                return;
            RecordType* g = p->mParent;
            if (!g) {
                p->mColor = eBlack;
                return;
            }
            const bool pIsLeft = g->mLeftChild == p;
            RecordType* u = pIsLeft ? g->mRightChild : g->mLeftChild;
            // With a red uncle, recolouring is enough: the black counts stay equal, but g is now
            // red and may clash with its own parent. Adding 4 below 3, with a black 2 over red 1
            // and 3, turns 1 and 3 black; 2 turns red, and the next round makes it black as the
            // root.
            if (u && u->mColor == eRed) {
                p->mColor = eBlack;
                u->mColor = eBlack;
                g->mColor = eRed;
                x = g;
                continue;
            }
            // x lies between p and g in key order. Rotating p first puts the two red records in
            // one line, and x and p swap roles so that p is again the upper one.
            if (pIsLeft && x == p->mRightChild) {
                RotateLeft(p);
                x = p;
                p = x->mParent;
            } else if (!pIsLeft && x == p->mLeftChild) {
                RotateRight(p);
                x = p;
                p = x->mParent;
            }
            // p takes g's place as the black top, so the count seen from above is unchanged and
            // the loop can stop. Adding 1, 2, 3 in turn gives g=1, p=2, x=3, and the left rotation
            // puts a black 2 over red 1 and 3.
            p->mColor = eBlack;
            g->mColor = eRed;
            if (pIsLeft)
                RotateRight(g);
            else
                RotateLeft(g);
            return;
        }
    }

    // Null when the tree is empty; otherwise a record whose own parent is null, which is where the
    // climbs in Successor and Predecessor stop.
    RecordType* mRoot;
    int mSize;
    TAllocator mAllocator;
    TCompare mCompare;
};
