// Factories of the drawing host's interface objects, shared by the document handle and
// the entity handles. Private to the host's application part.
#pragma once

#include "drawing_host.h"

#include <cstdint>
#include <memory>

namespace drawing {

using DocPtr = std::shared_ptr<DrawingDoc>;

namespace handles {

using host::Ptr;

double mmPerUnit(int unit);  // millimetres per length unit code
Ptr<host::View> view(const DocPtr& doc, int view);  // -1: the sheet
Ptr<host::ModelView> modelView(std::weak_ptr<DrawingHost> host);
Ptr<host::Sheet> sheet(const DocPtr& doc);
Ptr<host::Sketch> sketch(const DocPtr& doc, int view);
Ptr<host::SketchPoint> point(const DocPtr& doc, std::uint64_t serial);
Ptr<host::SketchSegment> segment(const DocPtr& doc, std::uint64_t serial);
Ptr<host::Dimension> dimension(const DocPtr& doc, std::uint64_t serial);
Ptr<host::SelectionMgr> selection(const DocPtr& doc);
Ptr<host::LayerManager> layers(const DocPtr& doc);

} // namespace handles

} // namespace drawing
