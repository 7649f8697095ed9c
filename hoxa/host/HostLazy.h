#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace hoxa {

// A map or set that most nodes leave empty, held through a pointer: an
// empty one takes 8 bytes instead of the container's own, and the
// container is made when the first element goes in. Reading an empty one
// (find, count, iterating) makes nothing: it reads a shared empty
// container.
template <class Container>
class HostLazy
{
public:
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using key_type = typename Container::key_type;
    using value_type = typename Container::value_type;

    HostLazy() = default;
    HostLazy(const HostLazy& other) : mItems(other.empty() ? nullptr : std::make_unique<Container>(*other.mItems)) {}
    HostLazy(HostLazy&&) noexcept = default;
    HostLazy& operator=(const HostLazy& other)
    {
        if (this != &other)
            mItems = other.empty() ? nullptr : std::make_unique<Container>(*other.mItems);
        return *this;
    }
    HostLazy& operator=(HostLazy&&) noexcept = default;

    bool empty() const { return !mItems || mItems->empty(); }
    size_t size() const { return mItems ? mItems->size() : 0; }
    void clear() { mItems.reset(); }

    const_iterator begin() const { return read().begin(); }
    const_iterator end() const { return read().end(); }
    iterator begin() { return write().begin(); }
    iterator end() { return write().end(); }
    const_iterator find(const key_type& key) const { return read().find(key); }
    iterator find(const key_type& key) { return write().find(key); }
    size_t count(const key_type& key) const { return mItems ? mItems->count(key) : 0; }

    template <class Key>
    auto& operator[](Key&& key)
    {
        return made()[std::forward<Key>(key)];
    }
    template <class Value>
    auto insert(Value&& value)
    {
        return made().insert(std::forward<Value>(value));
    }
    size_t erase(const key_type& key)
    {
        const size_t erased = mItems ? mItems->erase(key) : 0;
        if (mItems && mItems->empty())
            mItems.reset();
        return erased;
    }
    // Erases an element found in this container (never end()).
    iterator erase(const_iterator position) { return mItems->erase(position); }

    bool operator==(const HostLazy& other) const { return read() == other.read(); }
    bool operator!=(const HostLazy& other) const { return !(*this == other); }

private:
    static Container& shared()
    {
        // Only ever read: what is found in it is end().
        static Container none;
        return none;
    }
    const Container& read() const { return mItems ? *mItems : shared(); }
    Container& write() { return mItems ? *mItems : shared(); }
    Container& made()
    {
        if (!mItems)
            mItems = std::make_unique<Container>();
        return *mItems;
    }

    std::unique_ptr<Container> mItems;
};

} // namespace hoxa
