#pragma once

// The document information belongs to the object model now; this name stays
// for the sources that still include it from here.
#include "object/VQmtDocumentInfo.h"
