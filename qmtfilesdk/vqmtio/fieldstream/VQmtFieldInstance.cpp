#include "vqmtio/fieldstream/VQmtFieldInstance.h"
