// Word-wraps parsed markup against a measuring and drawing Target.
#ifndef PLAT_MARKUPLAYOUT_H
#define PLAT_MARKUPLAYOUT_H

#include "plat/Markup.h"

namespace plat {
namespace Markup {

class Layout : public Handler {
public:
  struct Rect {
    int left, top, right, bottom;
  };

  // The surface laid out on; implemented by the user of the layout.
  class Target {
  public:
    virtual ~Target() {}
    virtual void beginParagraph(int align, float padLeft, float padRight) = 0;
    virtual void endParagraph(int padLeftPx, int padRightPx) = 0;
    // href is null for plain text.
    virtual void setStyle(const Style& style, const char* href, const char* text) = 0;
    virtual int lineHeight() = 0;  // for the current style
    virtual int paragraphSpacing() = 0;
    virtual int measure(const char* from, const char* to) = 0;
    virtual void drawText(const char* from, const char* to, const Rect& r, int lineIndex) = 0;
    virtual void drawLink(const char* href, const char* from, const char* to, const Rect& r,
                          int lineIndex) = 0;
    virtual void finish() = 0;
  };

  static constexpr int kUnlimited = 2147483647;

  // maxWidth 0 or less: no wrapping.
  Layout(Target* target, int maxWidth);

  void beginParagraph(int align, float padLeft, float padRight) override;
  void endParagraph(bool isLast) override;
  void text(const Style& style, const char* text) override;
  void link(const Style& style, const char* href, const char* text) override;
  void finish() override;

  int getUsedWidth() const { return usedWidth; }
  int getUsedHeight() const { return usedHeight; }
  int getLines() const { return lines; }
  int getParagraphs() const { return paragraphs; }
  // True once a character did not fit even on an empty line.
  bool isStopped() const { return stopped; }

private:
  void layOut(const char* text, const char* href);
  void placePiece(const char* from, const char* to, const char* href, int h);
  void draw(const char* from, const char* to, int width, const char* href, int h);
  void newLine();
  // The end of the longest prefix of [from, to) that ends at a break and
  // fits in room, or null; its width goes to *width.
  const char* fit(const char* from, const char* to, long long room, bool wordBreaks, int* width);
  int measure(const char* from, const char* to);

  Target* target;
  int x, y;
  int usedWidth, usedHeight;
  int padLeftPx, padRightPx;
  int avail;
  int maxWidth;
  int paragraphs;
  int lines;
  int lineHeight;
  double avgCharWidth;
  bool stopped;
};

}  // namespace Markup
}  // namespace plat

#endif
