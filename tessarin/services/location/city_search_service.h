#pragma once
// The city search: CitySearchService asks the outside city-search web API for the cities of a
// name (GET "<base>/v1/city?name=<text>" with the header "X-Api-Key"), and CityData is one
// result. The base address and the key are settings read when the service is made (empty by
// default); the key is never logged. Without either no request is sent and every search
// answers no cities (logged once per process). The only caller is the developer menu's
// city-search dialog. Loop-bound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "platform/http.h"
#include "runtime/future.h"

namespace tessarin {

struct CityData {
  std::string name;
  double latitude = 0, longitude = 0;
  std::string country;
  std::optional<int64_t> population;

  // "<name>, <country>"
  std::string displayName() const;
  core::Json toJson() const;
  // Fails with core::FormatError on a missing or mistyped "name", "latitude", "longitude" or
  // "country", a "population" that is not an integer or null, or an "is_capital" that is not a
  // boolean or null. Any JSON number is taken as a coordinate.
  static CityData fromJson(const core::Json& json);
  bool operator==(const CityData&) const = default;
};

class CitySearchService {
 public:
  static constexpr const char* kBaseUrlSetting = "ZANDREL_CITY_SEARCH_URL";
  static constexpr const char* kApiKeySetting = "ZANDREL_CITY_SEARCH_API_KEY";
  static constexpr const char* kPath = "/v1/city";
  static constexpr core::Duration kTimeout = core::Duration::seconds(15);
  static constexpr size_t kMaxBodyBytes = 1 << 20;

  // The settings' address and key, the process's HTTP client.
  CitySearchService();
  CitySearchService(std::string baseUrl, std::string apiKey, std::shared_ptr<platform::HttpClient> client,
                    core::Duration timeout = kTimeout);

  // The cities the service answers for `query`, in its order; empty for an empty query (no
  // request), a status other than 200, or any failure (logged). Never fails.
  runtime::Future<std::vector<CityData>> searchCity(std::string query);

  // Forget that the missing configuration was logged (tests).
  static void resetForTesting();

 private:
  std::string baseUrl_, apiKey_;
  std::shared_ptr<platform::HttpClient> client_;
  core::Duration timeout_;
};

}  // namespace tessarin
