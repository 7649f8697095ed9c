#pragma once

#include <atomic>

#include "base/core/VQmtMutex.h"
#include "object/events/VQmtEventBase.h"

namespace vqmtevents {
// Base of a concrete event type TEvent, which derives from VQmtEvent<TEvent>
// and provides:
//   static const char* StaticEventName();   // the type's own class name
//   const char* GetEventName() const override { return StaticEventName(); }
// The type id is looked up once per process and then read without a lock.
template <class TEvent>
class VQmtEvent : public VQmtEventBase
{
public:
    int GetTypeId() const override { return GetEventTypeId(); }

    // The cached id of TEvent, asking the registry on first use.
    static int GetEventTypeId()
    {
        int id = smTypeId.load(std::memory_order_acquire);
        if (id != 0)
            return id;
        smMutex.Acquire();
        id = smTypeId.load(std::memory_order_relaxed);
        if (id == 0) {
            id = VQmtEventBase::GetStaticTypeId(TEvent::StaticEventName());
            smTypeId.store(id, std::memory_order_release);
        }
        smMutex.Release();
        return id;
    }

    // 0 until the type's id has been looked up.
    static inline std::atomic<int> smTypeId{0};
    // Guards the one-time lookup of the type's id.
    static inline vqmtmp::VQmtMutex smMutex;
};
} // namespace vqmtevents
