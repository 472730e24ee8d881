// What loading and storing the save record costs as the stored text grows,
// up to about 5 MB, the most the page's local storage accepts.
//
//   build/tools/bench/orvalith-bench-save
//   build/tools/bench/orvalith-bench-save --benchmark_filter='/1024/'
//
// Each save is the default record carrying members this program does not
// know, the way another version of the game or a hand edit would leave them:
// many at the top level (numbers, texts, small objects and lists), some in
// the Forge, in the bests and in the settings. The argument is the text's
// size in KiB; counters give the members generated and the text's bytes, and
// the throughput column (bytes per second) should stay flat as the size grows
// if the cost is linear.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "progress/save_record.h"

namespace {

using orvalith::SaveRecord;

struct GeneratedSave {
  std::string text;
  long members = 0;
};

GeneratedSave makeSave(std::size_t bytes) {
  GeneratedSave s;
  std::string forge = R"("power":3,"greed":1)";
  std::string settings = R"("sound":true,"music":false,"shake":true,"numbers":true)";
  std::string top;
  long i = 0;
  while (top.size() + forge.size() + settings.size() < bytes) {
    const std::string n = std::to_string(i);
    switch (i % 20) {
      case 0:
        forge += ",\"rune" + n + "\":" + std::to_string(i % 7);
        break;
      case 1:
        settings += ",\"opt" + n + "\":" + (i % 3 ? "true" : "false");
        break;
      case 2:
      case 3:
        top += ",\"obj" + n + "\":{\"id\":" + n + ",\"tags\":[\"a\",\"b\"],\"w\":0.25}";
        break;
      case 4:
        top += ",\"text" + n + "\":\"caf\\u00e9 \\\"" + n + "\\\" \\n\"";
        break;
      default:
        top += ",\"k" + n + "\":" + n;
        break;
    }
    ++i;
  }
  s.members = i;
  s.text = R"({"v":1,"gold":500,"forge":{)" + forge + R"(},"heroes":["kael","lyra"],"hero":"lyra",)" +
           R"("best":{"time":312.5,"kills":840,"level":19},"daily":{"key":"2026-12-13","best":2211},)" +
           R"("runs":40,"wins":3,"settings":{)" + settings + "}" + top + "}";
  return s;
}

void setCounters(benchmark::State& state, const GeneratedSave& save) {
  state.counters["members"] = static_cast<double>(save.members);
  state.counters["bytes"] = static_cast<double>(save.text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(save.text.size()));
}

void BM_Load(benchmark::State& state) {
  const GeneratedSave save = makeSave(static_cast<std::size_t>(state.range(0)) * 1024);
  for (auto _ : state) {
    SaveRecord r = orvalith::saveFromJson(save.text);
    benchmark::DoNotOptimize(r);
  }
  setCounters(state, save);
}

void BM_Store(benchmark::State& state) {
  const GeneratedSave save = makeSave(static_cast<std::size_t>(state.range(0)) * 1024);
  const SaveRecord r = orvalith::saveFromJson(save.text);
  for (auto _ : state) {
    std::string text = orvalith::saveToJson(r);
    benchmark::DoNotOptimize(text);
  }
  setCounters(state, save);
}

void sizes(benchmark::internal::Benchmark* b) {
  // A short minimum time: a slow (quadratic) loader still gives its figure
  // for the large saves in one pass instead of minutes of repetitions.
  b->Unit(benchmark::kMillisecond)->MinTime(0.2);
  for (int kib : {16, 64, 256, 577, 1024, 2048, 5120}) b->Arg(kib);
}

BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_Store)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
