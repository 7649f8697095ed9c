#pragma once

#include <cstddef>
#include <functional>
#include <pthread.h>

namespace qmttest {

// Runs work on a thread of its own whose stack is `bytes` (a hierarchy or
// chain far deeper than recursion fits in it shows a walk that keeps its
// path on the heap); false when the thread could not be made.
inline bool RunOnSmallStack(size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const bool made = pthread_create(
                          &thread, &attributes,
                          [](void* argument) -> void* {
                              (*static_cast<const std::function<void()>*>(argument))();
                              return nullptr;
                          },
                          const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (made)
        pthread_join(thread, nullptr);
    return made;
}

} // namespace qmttest
