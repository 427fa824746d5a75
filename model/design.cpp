#include "model/design.h"

namespace layerwind {

DesignRecord design;

void reset_design() { design = DesignRecord{}; }

}  // namespace layerwind
