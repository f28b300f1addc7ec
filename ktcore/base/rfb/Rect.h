// Points and rectangles in signed 32-bit pixel coordinates.
#ifndef RFB_RECT_H
#define RFB_RECT_H

namespace rfb {

// Gives the integer geometry used by the pixel code. Points serve both as positions and as
// offsets, and a rectangle is a pair of points. Rectangles are half-open, so widths are plain
// differences and neighbours sharing an edge do not overlap. Constructors store corners as given,
// so an inverted rectangle can exist and counts as empty.
struct Point {
  Point() : x(0), y(0) {}
  Point(int x_, int y_) : x(x_), y(y_) {}
  bool equals(const Point& p) const { return x == p.x && y == p.y; }
  bool operator==(const Point& p) const { return equals(p); }
  bool operator!=(const Point& p) const { return !equals(p); }
  Point translate(const Point& p) const { return Point(x + p.x, y + p.y); }
  Point negate() const { return Point(-x, -y); }
  Point subtract(const Point& p) const { return Point(x - p.x, y - p.y); }
  int x, y;
};

// tl is inclusive, br exclusive.
struct Rect {
  static const int printSize = 64;

  Rect() {}
  Rect(const Point& tl_, const Point& br_) : tl(tl_), br(br_) {}
  Rect(int x1, int y1, int x2, int y2) : tl(x1, y1), br(x2, y2) {}

  void setXYWH(int x, int y, int w, int h) {
    tl = Point(x, y);
    br = Point(x + w, y + h);
  }
  bool equals(const Rect& r) const { return tl.equals(r.tl) && br.equals(r.br); }
  bool operator==(const Rect& r) const { return equals(r); }
  bool operator!=(const Rect& r) const { return !equals(r); }
  bool isEmpty() const { return tl.x >= br.x || tl.y >= br.y; }
  int width() const { return br.x - tl.x; }
  int height() const { return br.y - tl.y; }
  Point dimensions() const { return Point(width(), height()); }
  bool contains(const Point& p) const {
    return p.x >= tl.x && p.y >= tl.y && p.x < br.x && p.y < br.y;
  }
  // Only corners are compared, so an empty r lying outside this rectangle is not enclosed.
  bool encloses(const Rect& r) const {
    return r.tl.x >= tl.x && r.tl.y >= tl.y && r.br.x <= br.x && r.br.y <= br.y;
  }
  // No overlap gives an empty rectangle lying at the crossing point.
  Rect intersect(const Rect& r) const {
    Rect c;
    c.br.x = br.x < r.br.x ? br.x : r.br.x;
    c.br.y = br.y < r.br.y ? br.y : r.br.y;
    c.tl.x = tl.x > r.tl.x ? tl.x : r.tl.x;
    c.tl.y = tl.y > r.tl.y ? tl.y : r.tl.y;
    // Disjoint spans leave tl beyond br: 0 to 10 with 20 to 30 gives tl 20 and br 10. Pulling tl
    // back to 10 makes the width 0 instead of negative.
    if (c.tl.x > c.br.x) c.tl.x = c.br.x;
    if (c.tl.y > c.br.y) c.tl.y = c.br.y;
    return c;
  }
  Rect translate(const Point& p) const { return Rect(tl.translate(p), br.translate(p)); }
  // "%d,%d to %d,%d" into buf[printSize]; returns buf.
  char* print(char* buf) const;

  Point tl, br;
};

}  // namespace rfb

#endif
