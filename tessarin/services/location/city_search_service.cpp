/*
 * Turns a typed place name into a list of cities with one HTTP GET and a strict reading of the
 * JSON answer. searchCity settles the cases that need no request, sends, and hands each element to
 * CityData::fromJson, whose helpers report a bad field by throwing core::FormatError. searchCity
 * catches that together with transport failures, so a caller sees an empty list and the log alone
 * tells the causes apart. The flag for the missing-configuration warning is shared by all
 * instances in the process.
 */
#include "tessarin/services/location/city_search_service.h"

#include <cmath>
#include <utility>

#include "core/errors.h"
#include "core/json.h"
#include "platform/settings.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

bool& missingConfigurationLogged() {
  static bool logged = false;
  return logged;
}

// Returns a reference into `json`, which must outlive it. A key that is present with a null value
// passes here and is refused by the type check in text or number.
const core::Json& member(const core::Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end()) throw core::FormatError(std::string("city: missing \"") + key + "\"");
  return *it;
}

std::string text(const core::Json& json, const char* key) {
  const core::Json& v = member(json, key);
  if (!v.is_string()) throw core::FormatError(std::string("city: \"") + key + "\" is not a text");
  return v.get<std::string>();
}

double number(const core::Json& json, const char* key) {
  const core::Json& v = member(json, key);
  if (!v.is_number()) throw core::FormatError(std::string("city: \"") + key + "\" is not a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) throw core::FormatError(std::string("city: \"") + key + "\" is not finite");
  return d;
}

}  // namespace

std::string CityData::displayName() const { return name + ", " + country; }

core::Json CityData::toJson() const {
  core::Json out{{"name", name}, {"latitude", latitude}, {"longitude", longitude}, {"country", country}};
  // An unknown population is written as null, which fromJson reads back as unset.
  out["population"] = population ? core::Json(*population) : core::Json();
  return out;
}

CityData CityData::fromJson(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("city: not an object");
  CityData c;
  c.name = text(json, "name");
  c.latitude = number(json, "latitude");
  c.longitude = number(json, "longitude");
  c.country = text(json, "country");
  if (auto it = json.find("population"); it != json.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw core::FormatError("city: \"population\" is not an integer");
    c.population = it->get<int64_t>();
  }
  // The flag is checked for its type but not kept, so a wrong type still rejects the city and
  // toJson never writes the key.
  if (auto it = json.find("is_capital"); it != json.end() && !it->is_null() && !it->is_boolean()) {
    throw core::FormatError("city: \"is_capital\" is not a boolean");
  }
  return c;
}

CitySearchService::CitySearchService()
    : CitySearchService(platform::Settings::get(kBaseUrlSetting), platform::Settings::get(kApiKeySetting),
                        platform::defaultHttpClient()) {}

CitySearchService::CitySearchService(std::string baseUrl, std::string apiKey,
                                     std::shared_ptr<platform::HttpClient> client, core::Duration timeout)
    : baseUrl_(std::move(baseUrl)), apiKey_(std::move(apiKey)), client_(std::move(client)), timeout_(timeout) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

runtime::Future<std::vector<CityData>> CitySearchService::searchCity(std::string query) {
  // Tested before the configuration, so an empty query does not use up the one warning.
  if (query.empty()) co_return std::vector<CityData>{};
  if (baseUrl_.empty() || apiKey_.empty()) {
    if (!missingConfigurationLogged()) {
      missingConfigurationLogged() = true;
      ZandrelLogger::warning(std::string("City search is not configured (") + kBaseUrlSetting + ", " + kApiKeySetting +
                           "); no cities are searched");
    }
    co_return std::vector<CityData>{};
  }
  std::string failure;
  try {
    platform::HttpRequest request;
    request.url = baseUrl_ + kPath + "?name=" + DeviceManager::urlEncode(query);
    request.headers = {{"X-Api-Key", apiKey_}, {"Accept", "application/json"}};
    request.headTimeout = timeout_;
    request.idleTimeout = timeout_;
    request.maxBodyBytes = kMaxBodyBytes;
    platform::HttpResponse response = co_await client_->send(std::move(request));
    if (response.status != 200) {
      ZandrelLogger::error("City search API error: " + std::to_string(response.status) + " - " + response.body);
      co_return std::vector<CityData>{};
    }
    core::Json body = core::Json::parse(response.body);
    if (!body.is_array()) throw core::FormatError("city search: the answer is not a list");
    std::vector<CityData> cities;
    // One bad element throws out of the loop, and the cities read before it are dropped with the
    // list.
    for (const core::Json& element : body) cities.push_back(CityData::fromJson(element));
    co_return cities;
  } catch (...) {
    // The text has to be taken inside the handler, as std::current_exception() is null once it has
    // ended.
    failure = describeError(std::current_exception());
  }
  ZandrelLogger::error("Error searching for city: " + failure);
  co_return std::vector<CityData>{};
}

void CitySearchService::resetForTesting() { missingConfigurationLogged() = false; }

}  // namespace tessarin
