#pragma once

#include "object/VQmtMadeObject.h"
#include "vqmtio/VQmtStreamOptions.h"

// Stream options that an importer or an exporter made for a step of its
// own, held from the moment they are made: a step that a throw stops (out
// of memory) half-way leaves them here, and the step's guard gives them back
// once the throw is caught, instead of leaving them to the manager. Options
// handed to the caller are released first.
using VQmtMadeOptions = VQmtMadeObject<VQmtStreamOptions>;
