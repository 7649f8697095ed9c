#pragma once

#include "vqmtio/VQmtStreamOptions.h"

// Stream options that an importer or an exporter made for a step of its
// own, held from the moment they are made: a step that a throw stops (out
// of memory) half-way leaves them here, and the step's guard gives them back
// once the throw is caught, instead of leaving them to the manager. Options
// handed to the caller are released first.
class VQmtMadeOptions
{
public:
    VQmtMadeOptions() = default;
    ~VQmtMadeOptions() { Drop(); }

    VQmtMadeOptions(const VQmtMadeOptions&) = delete;
    VQmtMadeOptions& operator=(const VQmtMadeOptions&) = delete;

    // Holds options just made (null holds nothing), giving back any held
    // before; the options.
    template <class Options>
    Options* Keep(Options* options)
    {
        Drop();
        mOptions = options;
        return options;
    }
    VQmtStreamOptions* Get() const { return mOptions; }
    // The options, no longer held: the caller gives them back.
    VQmtStreamOptions* Release()
    {
        VQmtStreamOptions* options = mOptions;
        mOptions = nullptr;
        return options;
    }
    // Gives back the options held, if any.
    void Drop()
    {
        if (VQmtStreamOptions* options = Release())
            options->Destroy();
    }

private:
    VQmtStreamOptions* mOptions = nullptr;
};
