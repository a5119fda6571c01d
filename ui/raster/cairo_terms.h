#pragma once
// The kit's paints, blend modes and shapes in Cairo's terms (cairo_terms.cpp): what the canvas
// and the pixel work beneath it both speak. It includes nothing of either.

#include <cairo.h>

#include "ui/painting/canvas.h"

namespace ui::raster {

// Cairo's operator for a blend mode.
cairo_operator_t operatorOf(BlendMode m);
// Whether Cairo lets the operator change pixels outside the shape (the kit's canvas never does).
bool unbounded(cairo_operator_t op);
bool finiteRect(const Rect& r);
// Sets the source of a paint on `cr` (colour or shader; a sweep gradient as a mesh of thin pie
// slices around its centre).
void setSource(cairo_t* cr, const Paint& paint);
// Adds a rounded box to the current path (its radii fitted).
void rrectPath(cairo_t* cr, const RRect& rr);
// Adds an arc of an oval from `start` through `sweep` radians to the current path.
void ovalArc(cairo_t* cr, const Rect& oval, double start, double sweep);
// Makes `path` the current path, with its fill rule.
void pathOf(cairo_t* cr, const Path& path);

}  // namespace ui::raster
