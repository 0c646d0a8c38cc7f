// Preference writes on a real file: what a level-end or a painting save costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// Gives each benchmark a prefs.db in its own new directory, removed when the benchmark ends. Two
// benchmarks change values and save them on each iteration; the third fills the file once and then
// times opening it. The TempDir is declared before the store, so the store is destroyed before its
// directory is deleted.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cloudhop-bench-prefs-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so it needs a writable buffer.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports a failure without throwing, which would end the program from a
    // destructor.
    fs::remove_all(path_, ec);
  }
  fs::path file() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

std::string Painting(int seed) {
  std::string s(300 * 1024, 'A');
  // 7 and 26 share no factor, so all 26 letters appear; seed 1 starts B, I, P.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('A' + (i * 7 + static_cast<size_t>(seed)) % 26);
  return s;
}

void BM_ThousandWritesOneSave(benchmark::State& state) {
  TempDir dir;
  auto store = engine::PrefsStore::Open(dir.file());
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back("game" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Even keys take ints and odd keys strings, 500 of each, and the round number makes each value
    // differ from the last save's.
    for (int i = 0; i < 1000; i += 2) {
      store->SetInt(keys[i], round + i);
      store->SetString(keys[i + 1], std::to_string(round));
    }
    store->Save();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandWritesOneSave)->Unit(benchmark::kMillisecond);

void BM_PaintingSave(benchmark::State& state) {
  TempDir dir;
  auto store = engine::PrefsStore::Open(dir.file());
  std::string painting = Painting(1);
  int round = 0;
  for (auto _ : state) {
    // One changed byte keeps each save from storing the same text as the one before.
    painting[0] = static_cast<char>('A' + round++ % 26);
    store->SetString("fJBPOFGspgjbskfu756r8fs0", painting);
    store->Save();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(painting.size()));
}
BENCHMARK(BM_PaintingSave)->Unit(benchmark::kMillisecond);

// Start-up cost with a dozen stored paintings: the file is checked on open.
void BM_OpenWithPaintings(benchmark::State& state) {
  TempDir dir;
  {
    auto store = engine::PrefsStore::Open(dir.file());
    for (int i = 0; i < 12; ++i) store->SetString("fJBPOFGspgjbskfu756r8fs" + std::to_string(i), Painting(i));
  }
  for (auto _ : state) {
    auto store = engine::PrefsStore::Open(dir.file());
    benchmark::DoNotOptimize(store->GetInt("game0"));
  }
}
BENCHMARK(BM_OpenWithPaintings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
