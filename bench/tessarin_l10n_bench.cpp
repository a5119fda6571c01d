#include <benchmark/benchmark.h>

#include "bench/bench_once.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/foundation/locale.h"

namespace {

using tessarin::AppLocalizations;

std::shared_ptr<AppLocalizations> catalogue(const char* code) { return tessarin::lookupAppLocalizations(std::string_view(code)); }

// A plain member: the constant text of one key, copied out.
void BM_L10n_PlainMember(benchmark::State& state) {
  auto de = catalogue("de");
  for (auto _ : state) benchmark::DoNotOptimize(de->qiblaFacing());
}
BENCHMARK(BM_L10n_PlainMember);

// A member with arguments: one insertion.
void BM_L10n_MemberWithArguments(benchmark::State& state) {
  auto tr = catalogue("tr");
  for (auto _ : state) benchmark::DoNotOptimize(tr->calendarDayNumber("2"));
}
BENCHMARK(BM_L10n_MemberWithArguments);

// A plural member with a formatted count (the Arabic categories and number symbols).
void BM_L10n_ArabicPluralWithDecimal(benchmark::State& state) {
  auto ar = catalogue("ar");
  int64_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ar->qiblaLocationUpdatedMinutes(++n % 200));
}
BENCHMARK(BM_L10n_ArabicPluralWithDecimal);

// An Arabic-digit override under the Arabic-Indic setting.
void BM_L10n_ArabicDigitOverride(benchmark::State& state) {
  tessarin::ArabicDigitSetting::apply(tessarin::ArabicDigits::arabicIndic);
  auto ar = tessarin::ArabicDigitLocalizations::load(ui::Locale("ar"));
  for (auto _ : state) benchmark::DoNotOptimize(ar->dubaiMethodDescription());
  tessarin::ArabicDigitSetting::apply(tessarin::ArabicDigits::western);
}
BENCHMARK(BM_L10n_ArabicDigitOverride);

// The validator over the whole catalogue, as the build and the tests run it (one process).
void BM_L10n_ValidatorOverTheCatalogue(benchmark::State& state) {
  const std::string cmd = std::string("'") + ZANDREL_PYTHON + "' '" + ZANDREL_CATALOGUE_TOOL + "' check '" +
                          ZANDREL_CATALOGUE_SOURCE + "' --report > /dev/null 2>&1";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) state.SkipWithError("the validator failed");
  }
}
BENCHMARK(BM_L10n_ValidatorOverTheCatalogue)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

}  // namespace
