/*
 * Builds the JSON requests of the "/la/" routes and turns each answer into a status and an
 * optional body. The POST methods fill an object and pass it to the shared post helper, while
 * deleteToken and getStatus call http_ themselves because they use other verbs. The requests share
 * nothing but http_, so no order of calls is needed here. The caller has to test ok(), since a
 * refusal comes back as a normal result.
 */
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_client.h"

#include "core/json.h"

namespace tessarin {

using core::Json;

std::optional<bool> PrayerLaNudgeResponse::hasToken() const {
  // Body, key and type are checked in that order, as each test relies on the one before. None
  // means the server did not say, which callers must keep apart from false.
  if (!body || !body->contains("has_token") || !(*body)["has_token"].is_boolean()) return std::nullopt;
  return (*body)["has_token"].get<bool>();
}

HttpPrayerLaNudgeClient::HttpPrayerLaNudgeClient(EndpointSettings settings, std::shared_ptr<platform::HttpClient> http)
    : http_(std::move(settings), std::move(http)) {}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::post(std::string path, Json body) {
  // The parameters are taken by value because this is a coroutine: references to the caller's
  // strings could dangle once it is suspended.
  RegistryAnswer a = co_await http_.send("POST", std::move(path), std::move(body));
  co_return PrayerLaNudgeResponse{a.status, a.body};
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::postToken(std::string deviceId, std::string token,
                                                                          std::string apnsEnvironment,
                                                                          bool supportsInputPushToken, std::string language) {
  Json b = Json::object();
  b["device_id"] = deviceId;
  b["push_to_start_token"] = token;
  b["apns_environment"] = apnsEnvironment;
  b["supports_input_push_token"] = supportsInputPushToken;
  b["language"] = language;
  return post("/la/token", std::move(b));
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::deleteToken(std::string deviceId) {
  // The device id travels in a JSON body, unlike in getStatus, where it is part of the path.
  RegistryAnswer a = co_await http_.send("DELETE", "/la/token", Json{{"device_id", deviceId}});
  co_return PrayerLaNudgeResponse{a.status, a.body};
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::postSchedule(std::string deviceId,
                                                                             const std::vector<PrayerWindow>& windows) {
  Json list = Json::array();
  // The windows are turned into JSON before the request is started, so the caller's vector is not
  // needed afterwards.
  for (const auto& w : windows) list.push_back(w.toJson());
  Json b = Json::object();
  b["device_id"] = deviceId;
  b["windows"] = std::move(list);
  return post("/la/schedule", std::move(b));
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::postActivity(std::string deviceId, std::string day,
                                                                             std::string prayer, std::string apnsEnvironment,
                                                                             std::optional<std::string> token, bool ended,
                                                                             std::optional<int64_t> activityEndEpoch) {
  Json b = Json::object();
  b["device_id"] = deviceId;
  b["day"] = day;
  b["prayer"] = prayer;
  b["apns_environment"] = apnsEnvironment;
  // Optional fields are left out instead of being sent as null or false, so an activity that has
  // not ended carries no "ended" key at all.
  if (token) b["update_token"] = *token;
  if (ended) b["ended"] = true;
  if (activityEndEpoch) b["activity_end_epoch"] = *activityEndEpoch;
  return post("/la/activity", std::move(b));
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::postLogs(std::string deviceId, Json logs) {
  Json b = Json::object();
  b["device_id"] = deviceId;
  b["logs"] = std::move(logs);
  return post("/la/logs", std::move(b));
}

runtime::Future<PrayerLaNudgeResponse> HttpPrayerLaNudgeClient::postTestNudge(std::string deviceId) {
  return post("/la/test-nudge", Json{{"device_id", deviceId}});
}

runtime::Future<std::optional<Json>> HttpPrayerLaNudgeClient::getStatus(std::string deviceId) {
  // The id is percent-encoded so that a slash or a question mark in it cannot change the path.
  RegistryAnswer a = co_await http_.send("GET", "/la/device/" + percentEncoded(deviceId), std::nullopt);
  // Stricter than ok(): a 204, for example, gives none.
  if (a.status != 200 || !a.body) co_return std::nullopt;
  co_return *a.body;
}

}  // namespace tessarin
