/*
 * Paints an image over a rectangle by scaling it whole or in nine pieces. The nine-piece version
 * copies the corners unscaled and hands the four edges and the middle to the stretching function,
 * so borders keep their thickness. All pieces use the same pixel operation.
 */
#include "ktutil/nineSlice.h"

#include "ktutil/ScaledPixelBuffer.h"
#include "rfb/SubPixelBuffer.h"

using rfb::Point;
using rfb::Rect;

namespace ktutil {

// The window limits the scaler to srcRect, and the scaled buffer is exactly as large as dstRect,
// so it is composited from its own origin.
void drawStretched(rfb::PixelBuffer* src, const Rect& srcRect, rfb::WritablePixelBuffer* dst,
                   const Rect& dstRect, rfb::PixelOp op) {
  rfb::SubPixelBuffer window(src, srcRect, true);
  // An empty part has no pixels to scale from, and the scaler refuses empty sizes.
  if (window.getRect().isEmpty() || dstRect.isEmpty()) return;
  ScaledPixelBuffer scaled(&window, dstRect.dimensions(), true);
  rfb::compositeImage(&scaled, Point(0, 0), dst, dstRect, op);
}

// With insets of 3, a 9 x 9 image drawn over 30 x 20 keeps 3 x 3 corners; the top edge becomes 24
// x 3, the left edge 3 x 14 and the middle 24 x 14.
void drawNineSlice(const Insets& in, rfb::PixelBuffer* src, rfb::WritablePixelBuffer* dst,
                   const Rect& D, rfb::PixelOp op) {
  // The image need not start at 0,0, so source positions are measured from S.
  const Rect& S = src->getRect();
  if (S.isEmpty()) return;
  const int L = in.left, T = in.top, R = in.right, B = in.bottom;
  struct Corner {
    Point from;
    Rect to;
  } corners[] = {
      {Point(S.tl.x, S.tl.y), Rect(D.tl.x, D.tl.y, D.tl.x + L, D.tl.y + T)},
      {Point(S.br.x - R, S.tl.y), Rect(D.br.x - R, D.tl.y, D.br.x, D.tl.y + T)},
      {Point(S.tl.x, S.br.y - B), Rect(D.tl.x, D.br.y - B, D.tl.x + L, D.br.y)},
      {Point(S.br.x - R, S.br.y - B), Rect(D.br.x - R, D.br.y - B, D.br.x, D.br.y)},
  };
  for (const Corner& c : corners) rfb::compositeImage(src, c.from, dst, c.to, op);
  struct Part {
    Rect from, to;
  } parts[] = {
      {Rect(S.tl.x + L, S.tl.y, S.br.x - R, S.tl.y + T),
       Rect(D.tl.x + L, D.tl.y, D.br.x - R, D.tl.y + T)},
      {Rect(S.tl.x, S.tl.y + T, S.tl.x + L, S.br.y - B),
       Rect(D.tl.x, D.tl.y + T, D.tl.x + L, D.br.y - B)},
      {Rect(S.br.x - R, S.tl.y + T, S.br.x, S.br.y - B),
       Rect(D.br.x - R, D.tl.y + T, D.br.x, D.br.y - B)},
      {Rect(S.tl.x + L, S.br.y - B, S.br.x - R, S.br.y),
       Rect(D.tl.x + L, D.br.y - B, D.br.x - R, D.br.y)},
      {Rect(S.tl.x + L, S.tl.y + T, S.br.x - R, S.br.y - B),
       Rect(D.tl.x + L, D.tl.y + T, D.br.x - R, D.br.y - B)},
  };
  // Insets that use up the whole source width or height leave empty parts, which drawStretched
  // skips.
  for (const Part& p : parts) drawStretched(src, p.from, dst, p.to, op);
}

}  // namespace ktutil
