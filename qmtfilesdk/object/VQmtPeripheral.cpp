#include "object/VQmtPeripheral.h"

#include "object/NullPeripheral.h"
#include "object/TempFilePeripheral.h"

VQmtPeripheral::VQmtPeripheral() {}

VQmtPeripheral::~VQmtPeripheral() {}

static TempFilePeripheral sgTmpFilePeripheral;
static NullPeripheral sgNullPeripheral;

VQmtPeripheral* TMPFILE_PERIPHERAL = &sgTmpFilePeripheral;
VQmtPeripheral* NULL_PERIPHERAL = &sgNullPeripheral;
