/*
 * Keeps the linked lists that join signals to their callables and to clients, and decides when a
 * connection item may be freed. A connection with a client is a pair of items, one in the signal's
 * list and one in the client's, each naming the other as partner, so that the end of either side
 * can take down both. While an item is locked its release is postponed, and the last unlock()
 * carries it out.
 */
#include "otSignal.h"

namespace otRTB {
namespace {
using Item = SignalBase::connectionItem;

void Link(Item*& head, Item* item)
{
    item->owner = &head;
    item->next = head;
    item->linked = 1;
    head = item;
}

void Unlink(Item* item)
{
    if (!item->linked || !item->owner)
        return;
    for (Item** link = item->owner; *link; link = &(*link)->next)
        if (*link == item) {
            *link = item->next;
            break;
        }
    item->linked = 0;
    item->next = nullptr;
}
} // namespace

void Item::unlock()
{
    if (lockCount > 0)
        --lockCount;
    if (lockCount == 0 && pendingDestroy)
        destroy();
}

void Item::destroy()
{
    if (partner) {
        Item* other = partner;
        // Both links are cut before the partner is destroyed, otherwise the two items would call
        // each other without end.
        partner = nullptr;
        other->partner = nullptr;
        other->destroy();
    }
    // A callback that disconnects itself arrives here with lockCount 1. The item stays linked, so
    // emit() can still read next, and its unlock() then frees the item.
    if (lockCount != 0) {
        pendingDestroy = 1;
        return;
    }
    Unlink(this);
    delete callable;
    delete this;
}

SignalBase::~SignalBase()
{
    Item* item = fHead;
    fHead = nullptr;
    while (item) {
        Item* next = item->next;
        // A callback may delete its own signal: emit() then reads a null next and stops without
        // touching the signal again.
        item->next = nullptr;
        item->linked = 0;
        item->owner = nullptr;
        if (item->partner) {
            Item* other = item->partner;
            item->partner = nullptr;
            other->partner = nullptr;
            other->destroy();
        }
        if (item->lockCount != 0)
            item->pendingDestroy = 1;
        else {
            delete item->callable;
            delete item;
        }
        item = next;
    }
}

Item* SignalBase::addCallback(FunctionBase* callable)
{
    Item* item = new Item;
    item->callable = callable;
    Link(fHead, item);
    return item;
}

Item* SignalBase::addCallback(FunctionBase* callable, SignalClient* client)
{
    Item* clientItem = new Item;
    clientItem->callable = new FunctionArgMember<SignalClient*, SignalBase>(this, &SignalBase::clientDeleted);
    Link(client->fHead, clientItem);
    Item* item = new Item;
    item->callable = callable;
    item->partner = clientItem;
    clientItem->partner = item;
    Link(fHead, item);
    return item;
}

void SignalBase::disconnect(Item* connection)
{
    for (Item* item = fHead; item; item = item->next)
        if (item == connection) {
            connection->destroy();
            return;
        }
}

void SignalBase::disconnectInstance(const void* object)
{
    // Restarts at the head because destroy() may free the item. A locked one stays in the list,
    // but findInstance() skips it as pending, which lets the loop end.
    for (Item* item = findInstance(object); item; item = findInstance(object))
        item->destroy();
}

Item* SignalBase::findInstance(const void* object) const
{
    for (Item* item = fHead; item; item = item->next)
        if (!item->pendingDestroy && item->callable && item->callable->isInstance(object))
            return item;
    return nullptr;
}

Item* SignalBase::findGlobalCallback(void (*function)()) const
{
    for (Item* item = fHead; item; item = item->next)
        if (item->callable && item->callable->isGlobalFunction(function))
            return item;
    return nullptr;
}

int SignalBase::numConnections() const
{
    int n = 0;
    for (Item* item = fHead; item; item = item->next)
        ++n;
    return n;
}

void SignalBase::clientDeleted(SignalClient* client)
{
    for (Item* item = fHead; item;) {
        item->lock();
        // The pair is split on both sides so that unlock() frees only the signal's item, as the
        // client's destructor is still working on its own.
        if (item->partner && item->partner->owner == &client->fHead) {
            // The client removes its own items.
            item->partner->partner = nullptr;
            item->partner = nullptr;
            item->pendingDestroy = 1;
        }
        Item* next = item->next;
        item->unlock();
        item = next;
    }
}

SignalClient::~SignalClient()
{
    while (Item* item = fHead) {
        item->lock();
        if (auto* notify = dynamic_cast<FunctionArg<SignalClient*>*>(item->callable))
            if (item->partner)
                notify->call(this);
        item->partner = nullptr;
        item->pendingDestroy = 1;
        item->unlock(); // releases and unlinks the item
    }
}

void SignalVoid::emit()
{
    for (Item* item = fHead; item;) {
        item->lock();
        if (!item->pendingDestroy)
            if (auto* function = dynamic_cast<FunctionVoid*>(item->callable))
                function->call();
        // Read after the call, so removals made by the callback are respected. Connections added
        // meanwhile go to the front and wait for the next emission.
        Item* next = item->next;
        item->unlock();
        item = next;
    }
}
} // namespace otRTB
