// A set of pixels kept as 16-bit rectangles in bands, over pixman's region code.
#ifndef RFB_REGION_H
#define RFB_REGION_H

#include "rfb/Rect.h"

struct pixman_region16;
struct pixman_box16;

namespace rfb {

// The 16-bit rectangle of the region code.
struct RgnRect {
  RgnRect() : x1(0), y1(0), x2(0), y2(0) {}
  RgnRect(short x1_, short y1_, short x2_, short y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}
  // Coordinates are cast to 16 bits; callers check or clamp the range first.
  explicit RgnRect(const Rect& r)
      : x1(short(r.tl.x)), y1(short(r.tl.y)), x2(short(r.br.x)), y2(short(r.br.y)) {}
  operator Rect() const { return Rect(x1, y1, x2, y2); }
  bool isEmpty() const { return x1 >= x2 || y1 >= y2; }
  short x1, y1, x2, y2;
};

class Region {
public:
  static const int minCoord = -32768;
  static const int maxCoord = 32767;

  Region();  // empty
  // Coordinates beyond the 16-bit range are clamped; an empty rectangle gives the empty region.
  explicit Region(const Rect& r);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();

  bool isEmpty() const;
  int numRects() const;
  // Bounding box; all zero for the empty region.
  RgnRect extents() const;
  // The i-th rectangle in banded order (sorted by top edge, then left edge).
  RgnRect rect(int i) const;

  // Adds the pixels of another region.
  void unite(const Region& other);

  static Rect clampRect(const Rect& r);

private:
  const pixman_box16* boxes(int* n) const;
  pixman_region16* rgn;  // owned; kept out of this header so users need no pixman
};

}  // namespace rfb

#endif
