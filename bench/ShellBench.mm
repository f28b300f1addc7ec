// Text measuring with the per-thread text system against building a text
// container, storage and layout manager for every measurement: the same text at
// a new width each time, the same text at the same width again (remembered),
// and a new text each time (also against a fresh storage whose attributes are
// fixed, as the reused storage's are on every new text). Needs an X display.
#import <AppKit/AppKit.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <platform/ScopedPool.h>

#include "BenchRatio.h"
#include "ui/AttrString.h"
#include "ui/TextMetrics.h"

namespace {

const char* const kParagraph =
    "A paragraph of ordinary length that wraps over a few lines at the width it is "
    "measured with, as labels and static texts of dialogs do.";
const int kWidth = 240;
// More widths than the text system remembers sizes for.
const int kWidths = 2000;
const int kBehaviour = 1;

void BM_TextMetricsHeight(benchmark::State& state) {
  ScopedPool pool;
  ui::AttrString text(kParagraph, true);
  ui::TextMetrics metrics(kBehaviour);
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(metrics.heightForWidth(text.get(), kWidth + i++ % kWidths, 0));
}
BENCHMARK(BM_TextMetricsHeight);

void BM_TextMetricsHeightAgain(benchmark::State& state) {
  ScopedPool pool;
  ui::AttrString text(kParagraph, true);
  ui::TextMetrics metrics(kBehaviour);
  for (auto _ : state) benchmark::DoNotOptimize(metrics.heightForWidth(text.get(), kWidth, 0));
}
BENCHMARK(BM_TextMetricsHeightAgain);

// The height of text at width with a text system built for the one measurement.
// A storage made with its text skips the attribute fixing (fonts substituted for
// characters the font lacks) that an edit of a storage runs; fixed: run it too,
// as the reused storage does for every new text.
int freshHeight(NSAttributedString* text, int width, bool fixed = false) {
  ScopedPool inner;
  NSTextStorage* storage = [[NSTextStorage alloc] initWithAttributedString:text];
  if (fixed) [storage fixAttributesInRange:NSMakeRange(0, [storage length])];
  NSTextContainer* container =
      [[NSTextContainer alloc] initWithContainerSize:NSMakeSize(width, 3.4e38)];
  NSLayoutManager* layout = [[NSLayoutManager alloc] init];
  [layout addTextContainer:container];
  [storage addLayoutManager:layout];
  [container setLineFragmentPadding:0];
  [layout glyphRangeForTextContainer:container];
  int height = int([layout usedRectForTextContainer:container].size.height);
  [storage release];
  [layout release];
  [container release];
  return height;
}

void BM_FreshTextSystemHeight(benchmark::State& state) {
  ScopedPool pool;
  ui::AttrString text(kParagraph, true);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(freshHeight(text.get(), kWidth + i++ % kWidths));
}
BENCHMARK(BM_FreshTextSystemHeight);

// A different text every time (as many as there are widths), at one width.
std::vector<std::unique_ptr<ui::AttrString>> differentTexts() {
  std::vector<std::unique_ptr<ui::AttrString>> texts;
  for (int i = 0; i < kWidths; i++)
    texts.push_back(std::make_unique<ui::AttrString>(
        (std::string(kParagraph) + " " + std::to_string(i)).c_str(), true));
  return texts;
}

void BM_TextMetricsNewTextHeight(benchmark::State& state) {
  ScopedPool pool;
  std::vector<std::unique_ptr<ui::AttrString>> texts = differentTexts();
  ui::TextMetrics metrics(kBehaviour);
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(metrics.heightForWidth(texts[i++ % kWidths]->get(), kWidth, 0));
}
BENCHMARK(BM_TextMetricsNewTextHeight);

void BM_FreshTextSystemNewTextHeight(benchmark::State& state) {
  ScopedPool pool;
  std::vector<std::unique_ptr<ui::AttrString>> texts = differentTexts();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(freshHeight(texts[i++ % kWidths]->get(), kWidth));
}
BENCHMARK(BM_FreshTextSystemNewTextHeight);

void BM_FreshFixedTextSystemNewTextHeight(benchmark::State& state) {
  ScopedPool pool;
  std::vector<std::unique_ptr<ui::AttrString>> texts = differentTexts();
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(freshHeight(texts[i++ % kWidths]->get(), kWidth, true));
}
BENCHMARK(BM_FreshFixedTextSystemNewTextHeight);

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "shell_bench needs an X display (DISPLAY), e.g. from Xvfb\n");
    return 1;
  }
  ScopedPool pool;
  [NSApplication sharedApplication];
  return bench::runWithRatios(
      argc, argv,
      {{"BM_TextMetricsHeight", "BM_FreshTextSystemHeight"},
       {"BM_TextMetricsHeightAgain", "BM_FreshTextSystemHeight"},
       {"BM_TextMetricsNewTextHeight", "BM_FreshTextSystemNewTextHeight"},
       {"BM_TextMetricsNewTextHeight", "BM_FreshFixedTextSystemNewTextHeight"}});
}
