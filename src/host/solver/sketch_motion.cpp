// Moving a sketch by hand: dragging along its free motions, and a part turned over to its
// other assembly.
#include "sketch_engine.h"

namespace drawing {

void SketchEngine::beginDrag() {}

bool SketchEngine::drag(const Handle&, double, double) { return false; }

bool SketchEngine::invert(int) { return false; }

} // namespace drawing
