#pragma once

#include <cstdint>
#include <vector>

#include "support/rect.h"

namespace vistrel {

// A set of pixels made as a union of rectangles (each with its right and
// bottom edges excluded), like a GDI region.
class Region {
 public:
  struct Span {
    std::int32_t left;
    std::int32_t right;
    friend bool operator==(const Span&, const Span&) = default;
  };
  // Rows [top, bottom) all covered by the same sorted, disjoint spans.
  struct Band {
    std::int32_t top;
    std::int32_t bottom;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };

  // Adds a rectangle; reversed edges are put in order first, as GDI does.
  void Add(Rect rect);
  bool IsEmpty() const;
  // The pixels that lie in both regions.
  Region Intersected(const Region& other) const;
  bool Contains(std::int32_t x, std::int32_t y) const;
  // Bounding box of the part inside clip; (0, 0, 0, 0) when nothing is.
  Rect BoundingBox(const Rect& clip) const;
  // The region cut to clip as bands from top to bottom; rows of clip that the
  // region does not touch have no band. Spans that overlap or touch are joined,
  // and neighbouring bands with the same spans are one band.
  std::vector<Band> Bands(const Rect& clip) const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace vistrel
