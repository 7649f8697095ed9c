/*
 * Expands the implementing macro once for each test class.
 */
#include "ObjectTestClasses.h"

QMT_OBJECT_IMPLEMENT(TestThing)
QMT_OBJECT_IMPLEMENT(TestChildThing)
