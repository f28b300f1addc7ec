// Text measuring with the per-thread text system against building a text
// container, storage and layout manager for every measurement: a new width each
// time, and the same text at the same width again (remembered). Needs an X display.
#import <AppKit/AppKit.h>

#include <cstdio>
#include <cstdlib>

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

void BM_FreshTextSystemHeight(benchmark::State& state) {
  ScopedPool pool;
  ui::AttrString text(kParagraph, true);
  int i = 0;
  for (auto _ : state) {
    ScopedPool inner;
    NSTextStorage* storage = [[NSTextStorage alloc] initWithAttributedString:text.get()];
    NSTextContainer* container =
        [[NSTextContainer alloc] initWithContainerSize:NSMakeSize(kWidth + i++ % kWidths, 3.4e38)];
    NSLayoutManager* layout = [[NSLayoutManager alloc] init];
    [layout addTextContainer:container];
    [storage addLayoutManager:layout];
    [container setLineFragmentPadding:0];
    [layout glyphRangeForTextContainer:container];
    benchmark::DoNotOptimize([layout usedRectForTextContainer:container].size.height);
    [storage release];
    [layout release];
    [container release];
  }
}
BENCHMARK(BM_FreshTextSystemHeight);

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "shell_bench needs an X display (DISPLAY), e.g. from Xvfb\n");
    return 1;
  }
  ScopedPool pool;
  [NSApplication sharedApplication];
  return bench::runWithRatios(argc, argv,
                              {{"BM_TextMetricsHeight", "BM_FreshTextSystemHeight"},
                               {"BM_TextMetricsHeightAgain", "BM_FreshTextSystemHeight"}});
}
