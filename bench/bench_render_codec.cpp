// Storing and loading a painting: a 1024 x 1024 picture to JPEG and Base64 and back.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/render/base64.h"
#include "platform/render/jpeg.h"

namespace {

// A painting-like picture: soft colour fields with a few hard strokes.
engine::Pixels Painting() {
  engine::Pixels p{1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4)};
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) {
      // Four bytes per pixel, row by row: pixel (2, 1) starts at byte (1024 + 2) * 4 = 4104.
      uint8_t* px = &p.rgba[(y * 1024 + x) * 4];
      // True on a ring around (512, 400) where the squared distance lies within 4000 of 300 * 300,
      // so radii of about 293 to 307. That hard edge, some 13 pixels wide, gives the JPEG encoder
      // sharp detail amid the smooth fields.
      bool stroke = std::abs((x - 512) * (x - 512) + (y - 400) * (y - 400) - 90000) < 4000;
      px[0] = stroke ? 40 : static_cast<uint8_t>(255 - x / 8);
      px[1] = stroke ? 45 : static_cast<uint8_t>(200 + y / 16);
      px[2] = stroke ? 66 : static_cast<uint8_t>(120 + (x + y) / 32);
      px[3] = 255;
    }
  return p;
}

void BM_EncodeJpegAndBase64(benchmark::State& state) {
  engine::Pixels picture = Painting();
  // Kept outside the loop so the last text's length can be reported; Base64 writes 4 characters
  // for every 3 JPEG bytes.
  size_t size = 0;
  for (auto _ : state) {
    std::string text = engine::Base64Encode(engine::EncodeJpeg(picture));
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["base64_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeJpegAndBase64)->Unit(benchmark::kMillisecond);

void BM_DecodeBase64AndJpeg(benchmark::State& state) {
  // Encoded once before the loop, so only the decoding is timed.
  std::string text = engine::Base64Encode(engine::EncodeJpeg(Painting()));
  for (auto _ : state) {
    auto bytes = engine::Base64Decode(text);
    auto pixels = engine::DecodeJpeg(*bytes);
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(BM_DecodeBase64AndJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
