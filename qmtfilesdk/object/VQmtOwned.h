#pragma once

#include <memory>

// An object made with the manager, held by the code that made it until
// something else (a scene, a parent, the caller) holds it: destroyed on
// every road that leaves it unheld, a throw for want of memory included,
// so that no object a failed step made stays with the manager.
template <class TObject>
struct VQmtObjectDestroyer
{
    void operator()(TObject* object) const noexcept { object->Destroy(); }
};

template <class TObject>
using VQmtOwned = std::unique_ptr<TObject, VQmtObjectDestroyer<TObject>>;
