// Registers the classes of a test program's layer, and those of the layers
// below it, with the manager when the program starts: a program of a layer
// links no layer above its own, so the class catalogue is not there to do it.
// The build names the layer's install function (QMT_LAYER_CLASSES_INSTALL)
// and its header (QMT_LAYER_CLASSES_HEADER).
#include QMT_LAYER_CLASSES_HEADER

namespace {
[[maybe_unused]] const bool layerClassesInstalled = (QMT_LAYER_CLASSES_INSTALL(), true);
}
