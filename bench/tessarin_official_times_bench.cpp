#include <benchmark/benchmark.h>

#include <string>

#include "core/json.h"
#include "tessarin/backend/official_times/manifest.h"

namespace {

// A manifest just under the 1 MiB the client accepts, one authority listing as many distinct
// countries as fit: the parse must stay linear in the text however the lists are filled.
std::string manifestAtTheSizeLimit() {
  core::Json countries = core::Json::array();
  for (int i = 0; i < 110'000; ++i) countries.push_back("c" + std::to_string(i));
  std::string hash(64, 'a');
  core::Json part{{"id", "p"}, {"format", 1}, {"sha256", hash}, {"bytes", 1},
                  {"bbox", core::Json::array({0, 0, 1, 1})}, {"path", "/v1/artifacts/sg-muis/" + hash + ".ott"}};
  core::Json authority{{"id", "sg-muis"},       {"revision", 1},        {"methodParamInt", 9},
                       {"countries", countries}, {"coverage", core::Json::array({"a", "b"})},
                       {"revoked", core::Json::array()}, {"parts", core::Json::array({part})}};
  core::Json manifest{{"format", 1}, {"sequence", 1}, {"generatedAt", "now"},
                      {"authorities", core::Json::array({authority})}};
  return manifest.dump();
}

void BM_ManifestParse_DistinctCountriesAtTheSizeLimit(benchmark::State& state) {
  const std::string text = manifestAtTheSizeLimit();
  for (auto _ : state) benchmark::DoNotOptimize(tessarin::Manifest::parse(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ManifestParse_DistinctCountriesAtTheSizeLimit)->Unit(benchmark::kMillisecond);

}  // namespace
