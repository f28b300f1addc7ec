/*
 * Wraps a pixman 16-bit region in a value type. Each object owns one heap-allocated region
 * structure, initialised by its constructor and finalised before it is deleted. Copying and
 * uniting turn a failure reported by pixman into std::bad_alloc.
 */
#include "rfb/Region.h"

#include <pixman.h>

#include <new>

namespace rfb {

static int clampCoord(int v) {
  return v < Region::minCoord ? Region::minCoord : v > Region::maxCoord ? Region::maxCoord : v;
}

Rect Region::clampRect(const Rect& r) {
  return Rect(clampCoord(r.tl.x), clampCoord(r.tl.y), clampCoord(r.br.x), clampCoord(r.br.y));
}

Region::Region() : rgn(new pixman_region16_t) { pixman_region_init(rgn); }

Region::Region(const Rect& r) : rgn(new pixman_region16_t) {
  // Clamping comes before the empty test because it can make a rectangle empty: x from 40000 to
  // 50000 becomes 32767 to 32767.
  Rect c = clampRect(r);
  if (c.isEmpty())
    pixman_region_init(rgn);
  else
    pixman_region_init_rect(rgn, c.tl.x, c.tl.y, unsigned(c.width()), unsigned(c.height()));
}

Region::Region(const Region& other) : rgn(new pixman_region16_t) {
  pixman_region_init(rgn);
  if (!pixman_region_copy(rgn, other.rgn)) {
    // The destructor does not run when a constructor throws, so the structure is released here.
    pixman_region_fini(rgn);
    delete rgn;
    throw std::bad_alloc();
  }
}

Region& Region::operator=(const Region& other) {
  if (this != &other && !pixman_region_copy(rgn, other.rgn)) throw std::bad_alloc();
  return *this;
}

Region::~Region() {
  pixman_region_fini(rgn);
  delete rgn;
}

bool Region::isEmpty() const { return !pixman_region_not_empty(rgn); }

const pixman_box16_t* Region::boxes(int* n) const { return pixman_region_rectangles(rgn, n); }

int Region::numRects() const {
  int n = 0;
  boxes(&n);
  return n;
}

RgnRect Region::extents() const {
  if (isEmpty()) return RgnRect();
  const pixman_box16_t* e = pixman_region_extents(rgn);
  return RgnRect(e->x1, e->y1, e->x2, e->y2);
}

RgnRect Region::rect(int i) const {
  int n = 0;
  const pixman_box16_t* b = boxes(&n);
  // An index out of range yields an empty rectangle instead of reading past the boxes.
  if (i < 0 || i >= n) return RgnRect();
  return RgnRect(b[i].x1, b[i].y1, b[i].x2, b[i].y2);
}

void Region::unite(const Region& other) {
  if (!pixman_region_union(rgn, rgn, other.rgn)) throw std::bad_alloc();
}

}  // namespace rfb
