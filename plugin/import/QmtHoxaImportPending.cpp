// Importer operations whose conversions are still to be written: each does
// nothing yet and answers as "nothing was made". They move to their own
// sources as they are written.
#include "import/QmtHoxaImport.h"

// ---- Shading, cameras, lights, constraints, user properties -------------------
