#include "graphics/region.h"

#include <algorithm>
#include <utility>

namespace vistrel {

void Region::Add(Rect rect) {
  // CreateRectRgnIndirect accepts either order of the edges.
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
  if (rect.IsEmpty()) return;
  rects_.push_back(rect);
}

bool Region::IsEmpty() const { return rects_.empty(); }

Region Region::Intersected(const Region& other) const {
  // A union intersected with a union is the union of the pairwise parts; the
  // regions here are a few hundred windows against a handful of monitors.
  Region both;
  for (const Rect& mine : rects_)
    for (const Rect& theirs : other.rects_) both.Add(mine.Intersect(theirs));
  return both;
}

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const Rect& r) { return r.Contains(x, y); });
}

Rect Region::BoundingBox(const Rect& clip) const {
  bool any = false;
  Rect box;
  for (const Rect& rect : rects_) {
    const Rect part = rect.Intersect(clip);
    if (part.IsEmpty()) continue;
    if (!any) {
      box = part;
      any = true;
    } else {
      box = Rect{std::min(box.left, part.left), std::min(box.top, part.top),
                 std::max(box.right, part.right), std::max(box.bottom, part.bottom)};
    }
  }
  return box;
}

std::vector<Region::Band> Region::Bands(const Rect& clip) const {
  std::vector<Rect> parts;
  std::vector<std::int32_t> edges;
  for (const Rect& rect : rects_) {
    const Rect part = rect.Intersect(clip);
    if (part.IsEmpty()) continue;
    parts.push_back(part);
    edges.push_back(part.top);
    edges.push_back(part.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::sort(parts.begin(), parts.end(),
            [](const Rect& a, const Rect& b) { return a.top < b.top; });

  // Sweep down the distinct horizontal edges; between two of them the set of
  // rectangles crossing the rows does not change.
  std::vector<Band> bands;
  std::vector<const Rect*> active;
  std::vector<Span> spans;
  std::size_t next = 0;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const std::int32_t top = edges[e];
    const std::int32_t bottom = edges[e + 1];
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const Rect* r) { return r->bottom <= top; }),
                 active.end());
    while (next < parts.size() && parts[next].top == top) active.push_back(&parts[next++]);
    if (active.empty()) continue;

    spans.clear();
    for (const Rect* r : active) spans.push_back({r->left, r->right});
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
      // Touching spans (one's right is the next one's left) become one.
      if (!merged.empty() && s.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, s.right);
      else
        merged.push_back(s);
    }
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == merged)
      bands.back().bottom = bottom;
    else
      bands.push_back(Band{top, bottom, std::move(merged)});
  }
  return bands;
}

}  // namespace vistrel
