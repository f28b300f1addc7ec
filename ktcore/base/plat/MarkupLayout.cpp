/*
 * Breaks styled runs into lines within a width limit, asking a Target for measurements and handing
 * it the finished pieces with their rectangles. Each run sets its style, then layOut splits it at
 * line feeds, placePiece wraps each part and draw advances the position. Position, line height and
 * counters carry over between runs, so the runs of a paragraph share lines. beginParagraph has to
 * come before its text, since it sets the indents and opens the first line. Once stopped is set,
 * further text is ignored.
 */
#include "plat/MarkupLayout.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace Markup {

namespace {

const double kStartCharWidth = 3.0;
// Keeps the average above zero, since fit divides by it.
const double kMinCharWidth = 0.01;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// b (b <= to, after the start) ends a run of non-white-space.
bool isWordBreak(const char* to, const char* b) {
  return !isSpace(b[-1]) && (b == to || isSpace(*b));
}

bool isCharBreak(const char* to, const char* b) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so a break never falls inside one.
  return b == to || (static_cast<unsigned char>(*b) & 0xC0) != 0x80;
}

}  // namespace

Layout::Layout(Target* t, int width)
    : target(t),
      x(0),
      y(0),
      usedWidth(0),
      usedHeight(0),
      padLeftPx(0),
      padRightPx(0),
      avail(0),
      maxWidth(width > 0 ? width : kUnlimited),
      paragraphs(0),
      lines(0),
      lineHeight(0),
      avgCharWidth(kStartCharWidth),
      stopped(false) {
  avail = maxWidth;
}

void Layout::beginParagraph(int align, float padLeft, float padRight) {
  target->beginParagraph(align, padLeft, padRight);
  int h = target->lineHeight();
  // Indents come in line heights: with a line height of 20 and a width of 200, pads of 1.5 and 1
  // become 30 and 20 and leave avail at 150.
  padLeftPx = int(padLeft * h);
  padRightPx = int(padRight * h);
  avail = int(std::max(0LL, (long long)maxWidth - padLeftPx - padRightPx));
  x = padLeftPx;
  // Uses the height of the previous paragraph's last line, so it must run before lineHeight is
  // reset below.
  if (paragraphs > 0) y += lineHeight + target->paragraphSpacing();
  paragraphs++;
  lines++;
  lineHeight = 0;
}

void Layout::endParagraph(bool) { target->endParagraph(padLeftPx, padRightPx); }

void Layout::text(const Style& style, const char* t) {
  // The style goes first because layOut asks for the line height of the current style.
  target->setStyle(style, nullptr, t);
  layOut(t, nullptr);
}

void Layout::link(const Style& style, const char* href, const char* t) {
  target->setStyle(style, href, t);
  layOut(t ? t : href, href);
}

void Layout::finish() { target->finish(); }

int Layout::measure(const char* from, const char* to) {
  int w = target->measure(from, to);
  if (to > from) avgCharWidth = std::max(double(w) / double(to - from), kMinCharWidth);
  return w;
}

void Layout::newLine() {
  x = padLeftPx;
  y += lineHeight;
  lines++;
  lineHeight = 0;
}

void Layout::draw(const char* from, const char* to, int width, const char* href, int h) {
  Rect r = {x, y, x + width, y + h};
  if (href)
    target->drawLink(href, from, to, r, lines - 1);
  else
    target->drawText(from, to, r, lines - 1);
  x += width;
  usedWidth = std::max(usedWidth, r.right);
  usedHeight = std::max(usedHeight, r.bottom);
  lineHeight = std::max(lineHeight, h);
}

// Narrows the range between lo and hi, guessing from the average character width and relying on
// longer prefixes not being narrower. With room 100 and an average of 5 the first guess is 20; if
// those 20 bytes measure 80, the average drops to 4 and the next guess is 25. Each measured break
// becomes a new bound, so the loop ends.
const char* Layout::fit(const char* from, const char* to, long long room, bool wordBreaks,
                        int* width) {
  auto isBreak = [&](const char* b) {
    return wordBreaks ? isWordBreak(to, b) : isCharBreak(to, b);
  };
  // lo fits (from itself, with nothing), hi does not; breaks strictly between are undecided.
  long long lo = 0;
  // One past the length, so that the full text is itself a candidate.
  long long hi = (to - from) + 1;
  const char* best = nullptr;
  *width = 0;
  // Offsets from `from`; the estimate may point far beyond the text.
  long long guess = (long long)(double(room) / avgCharWidth);
  bool forward = true;
  for (;;) {
    long long lowEnd = lo + 1;
    long long highEnd = hi - 1;
    if (lowEnd > highEnd) break;
    guess = std::max(lowEnd, std::min(guess, highEnd));
    const char* cand = nullptr;
    // Looks in the likelier direction first and then the other way, so finding no candidate means
    // that no break is left between the bounds.
    if (forward) {
      for (long long b = guess; b <= highEnd && !cand; b++)
        if (isBreak(from + b)) cand = from + b;
      for (long long b = guess - 1; b >= lowEnd && !cand; b--)
        if (isBreak(from + b)) cand = from + b;
    } else {
      for (long long b = guess; b >= lowEnd && !cand; b--)
        if (isBreak(from + b)) cand = from + b;
      for (long long b = guess + 1; b <= highEnd && !cand; b++)
        if (isBreak(from + b)) cand = from + b;
    }
    if (!cand) break;
    int w = measure(from, cand);
    if (w <= room) {
      best = cand;
      *width = w;
      lo = cand - from;
      guess = (cand - from) + (long long)(double(room - w) / avgCharWidth);
      forward = true;
    } else {
      hi = cand - from;
      guess = (long long)(double(room) / avgCharWidth);
      forward = false;
    }
  }
  return best;
}

// Tries the whole rest, then word breaks, then a fresh line, and splits a word only when the line
// is still empty. With characters 10 wide and room for 80, "hello world" needs 110, so "hello" is
// drawn, the space is skipped and "world" starts the next line.
void Layout::placePiece(const char* from, const char* to, const char* href, int h) {
  const char* s = from;
  while (s < to && !stopped) {
    long long room = (long long)padLeftPx + avail - x;
    int w = measure(s, to);
    if (w <= room) {
      draw(s, to, w, href, h);
      return;
    }
    const char* brk = fit(s, to, room, true, &w);
    if (!brk) {
      if (x > padLeftPx) {
        newLine();  // retry the word on a line of its own
        continue;
      }
      brk = fit(s, to, room, false, &w);
      if (!brk) {
        stopped = true;
        return;
      }
    }
    draw(s, brk, w, href, h);
    s = brk;
    while (s < to && isSpace(*s)) s++;  // a wrap point eats the white space after it
    // Without this check, white space at the end of the piece would open an extra line.
    if (s < to) newLine();
  }
}

void Layout::layOut(const char* t, const char* href) {
  if (!t || stopped) return;
  int h = target->lineHeight();
  const char* p = t;
  const char* end = t + strlen(t);
  while (p < end && !stopped) {
    const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    const char* pieceEnd = nl ? nl : end;
    placePiece(p, pieceEnd, href, h);
    if (!nl) break;
    // A line feed always ends the line, even an empty one.
    lineHeight = std::max(lineHeight, h);
    // An empty piece never reaches draw, so without the height set just above this would not move
    // down.
    newLine();
    p = nl + 1;
  }
}

}  // namespace Markup
}  // namespace plat
