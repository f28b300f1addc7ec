// PNG decoding against libpng's simplified read of the same files, the area-averaging
// scaler against pixman's separable box filter at the same sizes and against memcpy of
// the source bytes, the bandwidth floor, and compositing over against pixman's OVER.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "BenchRatio.h"
#include "ktutil/PngFile.h"
#include "ktutil/Scaler.h"
#include "rfb/ManagedPixelBuffer.h"
#include "rfb/composite.h"

namespace {

// 1.0 in pixman's 16.16 fixed point.
const int fixedOne = 65536;

// Premultiplied BGRA: a soft-edged disc over a gradient, with some noise so that the
// files compress like drawn artwork rather than flat colour.
std::vector<uint32_t> artwork(int size) {
  std::vector<uint32_t> px(size_t(size) * size);
  // The fixed seed makes the pixels depend on size alone, so benchmarks of one size work on
  // identical input.
  uint32_t noise = 12345;
  double c = size / 2.0, r = size * 0.42;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      // Unsigned overflow wraps by definition here. Only the top four bits are used below, as the
      // low bits of such a generator repeat after short periods.
      noise = noise * 1103515245u + 12345u;
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      // Coverage falls from 1 to 0 over one pixel around the radius: 1 at d = r - 0.5, 0.5 at d =
      // r, 0 at d = r + 0.5.
      double cover = std::fmin(1.0, std::fmax(0.0, r - d + 0.5));
      uint32_t a = uint32_t(cover * 255 + 0.5);
      // The noise adds 0 to 15 and the mask wraps the sum: at size 1024, x = 1023 gives 254, and
      // with noise 15 the red is 269 & 255 = 13.
      uint32_t red = (uint32_t(x * 255 / size) + (noise >> 28)) & 255;
      uint32_t green = uint32_t(y * 255 / size), blue = 160;
      // Each colour is scaled by alpha, so none exceeds it and pixels outside the disc are 0
      // throughout. On a little-endian machine the word lies in memory as B, G, R, A, the order
      // PNG_FORMAT_BGRA names.
      px[size_t(y) * size + x] = a << 24 | rfb::div255(red * a) << 16 |
                                 rfb::div255(green * a) << 8 | rfb::div255(blue * a);
    }
  return px;
}

// Encodes the artwork once per size and keeps it. The reference stays valid while other sizes are
// added, since a std::map does not move its elements.
const std::vector<uint8_t>& pngFile(int size) {
  static std::map<int, std::vector<uint8_t>> files;
  std::vector<uint8_t>& f = files[size];
  if (!f.empty()) return f;
  std::vector<uint32_t> px = artwork(size);
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t bytes = 0;
  // With no memory given, libpng only reports the size needed; the second call writes the file. A
  // row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &bytes, 0, px.data(), 0, nullptr);
  f.resize(bytes);
  png_image_write_to_memory(&image, f.data(), &bytes, 0, px.data(), 0, nullptr);
  f.resize(bytes);
  return f;
}

// A new PngFile for each call, so its set-up is part of the measured time, as beginning the read
// is in decodeSimplified.
void decodeOurs(const std::vector<uint8_t>& file, rfb::ManagedPixelBuffer& pb, bool premultiply) {
  ktutil::PngFile png(int(file.size()), file.data(), premultiply, "bench");
  png.load(&pb, rfb::Point(0, 0));
}

// out must already hold width * height * 4 bytes; nothing here resizes it.
void decodeSimplified(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  // Set only after the header is read, because beginning the read fills in the file's own format.
  // Finishing it then converts to this one and releases libpng's state.
  image.format = PNG_FORMAT_BGRA;
  png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
}

// Called after the timing loop, with the bytes of one iteration.
void setBytes(benchmark::State& state, int64_t bytes) {
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_PngDecode(benchmark::State& state) {
  int size = int(state.range(0));
  const std::vector<uint8_t>& file = pngFile(size);
  rfb::ManagedPixelBuffer pb(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, size, size));
  for (auto _ : state) {
    decodeOurs(file, pb, false);
    benchmark::DoNotOptimize(pb.getPixelsR(pb.getRect(), nullptr));
  }
  // Counts decoded pixels, not the compressed file: 4194304 bytes an iteration at size 1024.
  setBytes(state, int64_t(size) * size * 4);
}

// Paired in main with the same simplified read, which does not premultiply, so the ratio includes
// that extra work.
void BM_PngDecodePremultiplied(benchmark::State& state) {
  int size = int(state.range(0));
  const std::vector<uint8_t>& file = pngFile(size);
  rfb::ManagedPixelBuffer pb(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, size, size));
  for (auto _ : state) {
    decodeOurs(file, pb, true);
    benchmark::DoNotOptimize(pb.getPixelsR(pb.getRect(), nullptr));
  }
  setBytes(state, int64_t(size) * size * 4);
}

void BM_PngSimplifiedRead(benchmark::State& state) {
  int size = int(state.range(0));
  const std::vector<uint8_t>& file = pngFile(size);
  std::vector<uint8_t> out(size_t(size) * size * 4);
  for (auto _ : state) {
    decodeSimplified(file, out);
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state, int64_t(size) * size * 4);
}

// The premultiplying pass of decoding on its own.
void BM_Premultiply(benchmark::State& state) {
  int size = int(state.range(0));
  std::vector<uint32_t> px = artwork(size);
  rfb::FullFramePixelBuffer pb(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, size, size), nullptr,
                               reinterpret_cast<uint8_t*>(px.data()));
  for (auto _ : state) {
    // Source and destination are one buffer: the pass works in place, and each iteration starts
    // from the result of the one before.
    rfb::compositeImage(&pb, rfb::Point(0, 0), &pb, pb.getRect(), rfb::pixelOpPremultiply);
    benchmark::DoNotOptimize(px.data());
  }
  setBytes(state, int64_t(size) * size * 4);
}

struct ScaleCase {
  int src, dst;
};

std::vector<uint32_t> sourcePixels(int size) { return artwork(size); }

void BM_Scale(benchmark::State& state) {
  ScaleCase c = {int(state.range(0)), int(state.range(1))};
  std::vector<uint32_t> px = sourcePixels(c.src);
  rfb::FullFramePixelBuffer src(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, c.src, c.src),
                                nullptr, reinterpret_cast<uint8_t*>(px.data()));
  std::vector<uint32_t> out(size_t(c.dst) * c.dst);
  ktutil::Scaler scaler;
  scaler.setSource(&src, true);
  scaler.setDstSize(rfb::Point(c.dst, c.dst));
  // Source, size and update come before the loop, so only getImage is timed.
  scaler.update();
  for (auto _ : state) {
    scaler.getImage(out.data(), rfb::Rect(0, 0, c.dst, c.dst), 0);
    benchmark::DoNotOptimize(out.data());
  }
  // Source bytes, whatever the destination size, so that the rate compares directly with
  // BM_MemcpyFloor.
  setBytes(state, int64_t(c.src) * c.src * 4);
}

void BM_PixmanBox(benchmark::State& state) {
  ScaleCase c = {int(state.range(0)), int(state.range(1))};
  std::vector<uint32_t> px = sourcePixels(c.src);
  std::vector<uint32_t> out(size_t(c.dst) * c.dst);
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, c.src, c.src, px.data(), c.src * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, c.dst, c.dst, out.data(), c.dst * 4);
  // The transform maps destination to source coordinates, hence src / dst: 1024 to 333 gives
  // 201528 (about 3.08), 64 to 256 gives 16384 (0.25). The 64-bit product keeps sides of 32768 and
  // more from overflowing.
  pixman_fixed_t scale = pixman_fixed_t(int64_t(c.src) * fixedOne / c.dst);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, scale, scale);
  pixman_image_set_transform(src, &t);
  int n = 0;
  // Box kernels for both reconstruction and sampling, with 4 subsample bits, that is 16 phases, on
  // each axis. n receives the number of values, which set_filter needs.
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, scale, scale, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      4, 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  // Repeats the edge pixels, so that filter samples beyond the border do not blend in
  // transparency.
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, c.dst, c.dst);
    benchmark::DoNotOptimize(out.data());
  }
  // pixman allocates the parameters with malloc and the image keeps its own copy, so they are
  // freed here. The pixels belong to the vectors, which unref leaves alone.
  free(params);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  setBytes(state, int64_t(c.src) * c.src * 4);
}

// The destination size is not used; it is taken so that the runs carry the same arguments as
// BM_Scale's.
void BM_MemcpyFloor(benchmark::State& state) {
  ScaleCase c = {int(state.range(0)), int(state.range(1))};
  std::vector<uint32_t> px = sourcePixels(c.src), copy(px.size());
  for (auto _ : state) {
    memcpy(copy.data(), px.data(), px.size() * 4);
    benchmark::DoNotOptimize(copy.data());
  }
  setBytes(state, int64_t(c.src) * c.src * 4);
}

// Premultiplied artwork over an opaque background; the second argument moves both
// buffers' data off four-byte alignment (pixman needs aligned data, so its runs keep 0).
void BM_CompositeOver(benchmark::State& state) {
  int size = int(state.range(0)), offset = int(state.range(1));
  std::vector<uint32_t> art = artwork(size);
  // Four spare bytes leave room for offsets from 0 to 4.
  std::vector<uint8_t> srcMem(art.size() * 4 + 4), dstMem(art.size() * 4 + 4, 0xC0);
  memcpy(srcMem.data() + offset, art.data(), art.size() * 4);
  rfb::Rect r(0, 0, size, size);
  rfb::FullFramePixelBuffer src(rfb::PixelFormat::argb8888LE(), r, nullptr, srcMem.data() + offset);
  rfb::FullFramePixelBuffer dst(rfb::PixelFormat::argb8888LE(), r, nullptr, dstMem.data() + offset);
  for (auto _ : state) {
    // The destination is not reset between iterations, so each composites onto the last result;
    // BM_PixmanOver does the same.
    rfb::compositeImage(&src, rfb::Point(0, 0), &dst, r, rfb::pixelOpOver);
    benchmark::DoNotOptimize(dstMem.data());
  }
  setBytes(state, int64_t(size) * size * 4);
}

void BM_PixmanOver(benchmark::State& state) {
  int size = int(state.range(0));
  std::vector<uint32_t> art = artwork(size), back(art.size(), 0xC0C0C0C0);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, art.data(), size * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, back.data(), size * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size, size);
    benchmark::DoNotOptimize(back.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  setBytes(state, int64_t(size) * size * 4);
}

// One list for the three scaling benchmarks, so each run has its counterpart: a fractional
// reduction, an exact one by 16 and an enlargement by 4.
void scaleSizes(benchmark::internal::Benchmark* b) {
  b->Args({1024, 333})->Args({1024, 64})->Args({64, 256});
}

}  // namespace

BENCHMARK(BM_PngDecode)->Arg(32)->Arg(1024);
BENCHMARK(BM_PngDecodePremultiplied)->Arg(32)->Arg(1024);
BENCHMARK(BM_PngSimplifiedRead)->Arg(32)->Arg(1024);
BENCHMARK(BM_Premultiply)->Arg(32)->Arg(1024);
BENCHMARK(BM_Scale)->Apply(scaleSizes);
BENCHMARK(BM_PixmanBox)->Apply(scaleSizes);
BENCHMARK(BM_MemcpyFloor)->Apply(scaleSizes);
BENCHMARK(BM_CompositeOver)->Args({1024, 0})->Args({1024, 1});
BENCHMARK(BM_PixmanOver)->Args({1024, 0});

int main(int argc, char** argv) {
  // Pairs of measured benchmark and reference, given by name: renaming a function means changing
  // its string here too. BM_Premultiply is in no pair.
  return bench::runWithRatios(argc, argv,
                              {{"BM_PngDecode", "BM_PngSimplifiedRead"},
                               {"BM_PngDecodePremultiplied", "BM_PngSimplifiedRead"},
                               {"BM_Scale", "BM_PixmanBox"},
                               {"BM_Scale", "BM_MemcpyFloor"},
                               {"BM_CompositeOver", "BM_PixmanOver"}});
}
