/*
 * Checks line breaking and placement of markup text. The parser feeds a Layout, which measures and
 * draws through Grid, a target with fixed metrics that records each drawn piece as a string.
 * Expected coordinates can therefore be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Markup.h"
#include "plat/MarkupLayout.h"

namespace {

using plat::Markup::Layout;

// Every byte is 10 px wide, lines 20 px high, paragraphs 5 px apart.
struct Grid : Layout::Target {
  std::vector<std::string> drawn;  // "text@left,top,right,bottom#line"
  void beginParagraph(int, float, float) override {}
  void endParagraph(int, int) override {}
  void setStyle(const plat::Markup::Style&, const char*, const char*) override {}
  int lineHeight() override { return 20; }
  int paragraphSpacing() override { return 5; }
  // Counts bytes, so the hand-computed widths hold for single-byte text only.
  int measure(const char* from, const char* to) override { return int(to - from) * 10; }
  void drawText(const char* from, const char* to, const Layout::Rect& r, int line) override {
    record(nullptr, from, to, r, line);
  }
  void drawLink(const char* href, const char* from, const char* to, const Layout::Rect& r,
                int line) override {
    record(href, from, to, r, line);
  }
  void finish() override { drawn.push_back("finish"); }
  void record(const char* href, const char* from, const char* to, const Layout::Rect& r, int line) {
    drawn.push_back((href ? std::string(href) + ":" : "") + std::string(from, to) + "@" +
                    std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                    std::to_string(r.right) + "," + std::to_string(r.bottom) + "#" +
                    std::to_string(line));
  }
};

// The layout stays alive after the call so that a test can query it through keep. The next call
// deletes it, which makes such a pointer valid only until then.
std::vector<std::string> layOut(const char* markup, int width, Layout** keep = nullptr) {
  static Grid grid;
  grid.drawn.clear();
  static Layout* layout = nullptr;
  delete layout;
  layout = new Layout(&grid, width);
  EXPECT_TRUE(plat::Markup::parser().parse(markup, layout)) << markup;
  if (keep) *keep = layout;
  return grid.drawn;
}

TEST(MarkupLayout, WrapsAtWordsThenCharacters) {
  // Width 0 means no limit. At 60 px, "ab cd ef" needs 80, so it breaks at the last blank that
  // fits and the blank itself is not drawn. In "ab<b>cdef</b>" only 30 of 50 px are left for a 40
  // px word, which moves down whole; a word is split only when it is too wide for a full line. A
  // left padding of 1 shifts the text by 20 px, one line height here.
  struct {
    const char* markup;
    int width;
    std::vector<std::string> drawn;
  } cases[] = {
      {"ab cd", 0, {"ab cd@0,0,50,20#0", "finish"}},
      {"ab cd ef", 60, {"ab cd@0,0,50,20#0", "ef@0,20,20,40#1", "finish"}},
      {"abcdefgh", 30, {"abc@0,0,30,20#0", "def@0,20,30,40#1", "gh@0,40,20,60#2", "finish"}},
      {"ab<b>cd ef</b>", 50, {"ab@0,0,20,20#0", "cd@20,0,40,20#0", "ef@0,20,20,40#1", "finish"}},
      {"ab<b>cdef</b>", 50, {"ab@0,0,20,20#0", "cdef@0,20,40,40#1", "finish"}},
      {"a<br/><br/>b", 0, {"a@0,0,10,20#0", "b@0,40,10,60#2", "finish"}},
      {"<div>a</div><div>b</div>", 0, {"a@0,0,10,20#0", "b@0,25,10,45#1", "finish"}},
      {"<a href=\"h\">go on</a>", 30, {"h:go@0,0,20,20#0", "h:on@0,20,20,40#1", "finish"}},
      {"<div style=\"padding-left:1\">abc</div>", 50, {"abc@20,0,50,20#0", "finish"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.drawn, layOut(c.markup, c.width)) << c.markup;
}

TEST(MarkupLayout, StopsWhenNotOneCharacterFits) {
  Layout* layout = nullptr;
  // A character needs 10 px and only 5 are available, so continuing could never make progress. The
  // layout stops, but the target still gets its finish call.
  std::vector<std::string> drawn = layOut("abc", 5, &layout);
  EXPECT_EQ(std::vector<std::string>{"finish"}, drawn);
  EXPECT_TRUE(layout->isStopped());
}

TEST(MarkupLayout, UsedSizeAndCounters) {
  Layout* layout = nullptr;
  // "ab cd" needs 50 px and breaks into two lines of 20, so the used width is 20 and not the 30 on
  // offer.
  layOut("<div>ab cd</div><div>e</div>", 30, &layout);
  EXPECT_EQ(20, layout->getUsedWidth());
  EXPECT_EQ(65, layout->getUsedHeight());  // two lines, spacing, one line
  EXPECT_EQ(2, layout->getParagraphs());
  EXPECT_EQ(3, layout->getLines());
}

}  // namespace
