// Costs of the operations the animations lean on: a figure put, a present (the render of the
// surface to RGB that the window host does for every shown frame), and a memcpy of one RGB
// frame as the baseline a present is measured against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "screen/services.h"
#include "screen/surface/surface.h"
#include "screen/testing.h"

namespace {

void BM_PutImage7x5(benchmark::State& state) {
  screen::testing::Session session;
  screen::SetScreen(9);
  screen::FillBox(0, 0, 639, 349, 2);
  screen::FillBox(100, 100, 106, 104, 15);
  screen::Image figure(screen::Image::WordsFor(7, 5));
  screen::GetImage(100, 100, 106, 104, figure);
  float x = 200.0f;
  for (auto _ : state) {
    screen::PutImage(x, 180.0f, figure);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImage7x5);

// Renders the surface to an RGB frame on every iteration, counting the frame's bytes.
void PresentLoop(benchmark::State& state, const screen::Surface& surface) {
  std::vector<std::uint32_t> rgb(screen::kWidth * screen::kHeight);
  for (auto _ : state) {
    screen::Render(surface, true, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(rgb.size() * 4));
}

void BM_PresentGraphicsFrame(benchmark::State& state) {
  auto surface = std::make_unique<screen::Surface>();
  surface->mode = 9;
  for (std::size_t i = 0; i < surface->pixels.size(); ++i) surface->pixels[i] = static_cast<std::uint8_t>((i * 7 / 13) & 15);
  surface->background_palette = 1;
  PresentLoop(state, *surface);
}
BENCHMARK(BM_PresentGraphicsFrame);

void BM_PresentTextFrame(benchmark::State& state) {
  auto surface = std::make_unique<screen::Surface>();
  surface->mode = 0;
  for (std::size_t i = 0; i < surface->cells.size(); ++i) {
    surface->cells[i].code = static_cast<std::uint8_t>(i);
    surface->cells[i].foreground = static_cast<std::uint8_t>(i % 16);
    surface->cells[i].background = static_cast<std::uint8_t>(i % 8);
  }
  PresentLoop(state, *surface);
}
BENCHMARK(BM_PresentTextFrame);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint32_t> from(screen::kWidth * screen::kHeight, 0x123456u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size() * 4));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
