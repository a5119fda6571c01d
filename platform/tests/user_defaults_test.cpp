#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/atomic_file.h"
#include "platform/defaults_file.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

using test::Child;
using test::LogCatcher;

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::filesystem::path> filesWith(const std::filesystem::path& dir, const std::string& part) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
  }
  return out;
}

class UserDefaultsTest : public test::DataDirTest {};

TEST_F(UserDefaultsTest, EveryKindSurvivesTheFile) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->path(), dataDir() / "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json");
  const DefaultsValue::Dictionary values = {
      {"onboardingComplete", true},
      {"paramNum", int64_t(-9007199254740993)},
      {"Latitude", 21.4225},
      {"whole", 2.0},  // a real that happens to be whole stays a real
      {"nan", std::nan("")},
      {"inf", -HUGE_VAL},
      {"cityName", "مكة المكرمة"},
      {"screen_time_bypassed_apps", DefaultsValue::Data{0, 1, 2, 254, 255}},
      {"LastLocationRefreshDate", core::DateTime::utc(2026, 2, 18, 3, 4, 5, 6, 7)},
      {"nativeLogs", DefaultsValue::Array{"a", int64_t(1), DefaultsValue::Array{}}},
      {"profile", DefaultsValue::Dictionary{{"kind", "app"}, {"$data", "not a tag inside a dictionary"}}},
  };
  for (const auto& [k, v] : values) ASSERT_TRUE(suite->set(k, v)) << k;

  auto reread = DefaultsFile(suite->path()).read().values;
  ASSERT_EQ(reread.size(), values.size());
  for (const auto& [k, v] : values) {
    if (k == "nan") {
      EXPECT_TRUE(std::isnan(*reread.at(k).asReal()));
    } else {
      EXPECT_EQ(reread.at(k), v) << k;
    }
  }
  EXPECT_EQ(reread.at("whole").kind(), DefaultsValue::Kind::real);
  auto fresh = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_EQ(fresh->getString("cityName"), "مكة المكرمة");
  EXPECT_EQ(fresh->getDouble("paramNum"), double(-9007199254740993));  // a double reads an int
  EXPECT_FALSE(fresh->getString("paramNum").has_value());             // but nothing else converts
  EXPECT_TRUE(fresh->remove("cityName"));
  EXPECT_FALSE(UserDefaults::suite(AppGroup::kAppGroupId)->contains("cityName"));
}

TEST_F(UserDefaultsTest, TextThatIsNotUtf8IsRefused) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_THROW(suite->set("bad", std::string("\xff\xfe")), core::ArgumentError);
  EXPECT_TRUE(suite->keys().empty());
}

// The file is written as the JSON library writes the same document, so files written before
// read back byte for byte the same; every text that needs escaping survives, in keys too.
TEST(DefaultsFileTest, TheTextIsTheLibrarysJson) {
  const std::vector<std::string> texts = {
      "",  "plain", "quote \" and back\\slash", "\b\f\n\r\t", std::string("\x00\x01\x1f", 3), "\x7f",
      "a/b", "مكة المكرمة", "\xF0\x9F\x95\x8C mosque", "\xEF\xBF\xBF",
      // Long enough that each escape falls inside a word the writer and reader skip whole.
      "0123456789\"abcdefgh\\ijklmnop\x1fqrstuvwx\x7fyz/ \xC3\xA9" "0123456789\xF0\x9F\x95\x8C",
      std::string(17, 'a') + "\n" + std::string(7, 'b') + "\xC3\xA9" + std::string(8, 'c') + "\"" + std::string(8, 'd')};
  DefaultsValue::Dictionary values;
  core::Json expected = core::Json::object();
  for (size_t i = 0; i < texts.size(); ++i) {
    values.emplace(texts[i], texts[i]);
    values.emplace("nested" + std::to_string(i),
                   DefaultsValue::Dictionary{{texts[i], DefaultsValue::Array{texts[i], int64_t(-7), 0.1}}});
  }
  values.emplace("all kinds", DefaultsValue::Array{true, false, int64_t(INT64_MIN), 1e300, 2.0, -0.0, std::nan(""),
                                                   HUGE_VAL, -HUGE_VAL, DefaultsValue::Data{0, 255},
                                                   core::DateTime::fromMicrosecondsSinceEpoch(-1, true)});
  for (const auto& [k, v] : values) {
    // The document as the library's own values, built the long way.
    std::function<core::Json(const DefaultsValue&)> json = [&](const DefaultsValue& d) -> core::Json {
      if (auto b = d.asBool()) return *b;
      if (auto n = d.asInt()) return *n;
      if (d.kind() == DefaultsValue::Kind::real) {
        const double r = *d.asReal();
        if (std::isnan(r)) return {{"$real", "nan"}};
        if (std::isinf(r)) return {{"$real", r > 0 ? "inf" : "-inf"}};
        return r;
      }
      if (auto s = d.asString()) return *s;
      if (d.asData()) return {{"$data", "AP8="}};
      if (auto t = d.asDate()) return {{"$date", t->microsecondsSinceEpoch()}};
      if (auto a = d.asArray()) {
        core::Json out = core::Json::array();
        for (const auto& e : *a) out.push_back(json(e));
        return out;
      }
      core::Json out = core::Json::object();
      for (const auto& [dk, dv] : *d.asDictionary()) out[dk] = json(dv);
      return {{"$dict", out}};
    };
    expected[k] = json(v);
  }
  const auto text = DefaultsFile::encode(values);
  EXPECT_EQ(text, (core::Json{{"format", "zandrel-defaults"}, {"version", 1}, {"values", expected}}).dump());
  const auto back = DefaultsFile::decode(text);
  ASSERT_EQ(back.size(), values.size());
  for (const auto& t : texts) EXPECT_EQ(back.at(t), DefaultsValue(t));
}

std::string defaultsDocument(const std::string& values) {
  return R"({"format":"zandrel-defaults","version":1,"values":{)" + values + "}}";
}

TEST(DefaultsFileTest, TheReaderTakesWhatTheLibraryTakes) {
  struct Case {
    std::string text;
    DefaultsValue::Dictionary values;
  };
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF \n{ \"values\" :\t{ \"a\" : [ true , false ] } ,\r\"version\":1.0, \"other\": [null, {}],"
       " \"format\" : \"zandrel-defaults\" }\n",
       {{"a", DefaultsValue::Array{true, false}}}},
      {defaultsDocument(R"("s":"\"\\\/\b\f\n\r\t\u00e9\ud83d\udd4c\u0000x","\u00e9":"caf\u00E9","":"")"),
       {{"s", std::string("\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x95\x8C\0x", 16)}, {"\xC3\xA9", "caf\xC3\xA9"}, {"", ""}}},
      {defaultsDocument(R"("n":[0,-0,7,1e2,1.5E-3,-2.5e+1,18446744073709551616,-9223372036854775808,)"
                        R"(-9223372036854775809,1e-400,-0.0000001e-400,123e-99999999999])"),
       {{"n", DefaultsValue::Array{int64_t(0), int64_t(0), int64_t(7), 100.0, 0.0015, -25.0, 18446744073709551616.0,
                                   int64_t(INT64_MIN), -9223372036854775809.0, 0.0, -0.0, 0.0}}}},
      {defaultsDocument(R"("k":1,"k":2,"d":{"$dict":{"x":1,"x":{"$date":-5}}})"),
       {{"k", int64_t(2)},
        {"d", DefaultsValue::Dictionary{{"x", core::DateTime::fromMicrosecondsSinceEpoch(-5, true)}}}}},
      // A repeated key's last value stands, and with it its fault or none.
      {defaultsDocument(R"("k":null,"k":1,"d":{"$dict":{"x":null,"x":2}},"t":{"$data":"!","$data":"AA=="})"),
       {{"k", int64_t(1)}, {"d", DefaultsValue::Dictionary{{"x", int64_t(2)}}}, {"t", DefaultsValue::Data{0}}}},
      // Zeros after the document end it, as a crash can leave a file padded.
      {defaultsDocument(R"("z":0)") + std::string("\0\0garbage", 9), {{"z", int64_t(0)}}},
      {defaultsDocument(R"("b":{"$data":"AP8="},"r":[{"$real":"inf"},{"$real":"-inf"}])"),
       {{"b", DefaultsValue::Data{0, 255}}, {"r", DefaultsValue::Array{HUGE_VAL, -HUGE_VAL}}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(core::Json::accept(c.text.substr(c.text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0))) << c.text;
    EXPECT_EQ(DefaultsFile::decode(c.text), c.values) << c.text;
  }
  EXPECT_TRUE(std::isnan(*DefaultsFile::decode(defaultsDocument(R"("x":{"$real":"nan"})")).at("x").asReal()));
}

TEST(DefaultsFileTest, TheReaderRefusesWhatTheLibraryRefuses) {
  const std::vector<std::string> notJson = {
      "", "{", "{\"format\":\"zandrel-defaults\"", "{\"format\":\"zandrel-defaults\",}", "[1,]", "[01]", "[+1]",
      "[.5]", "[1.]", "[1e]", "[-]", "[\"\x01\"]", "[\"\\x\"]", "[\"\\ud800\"]", "[\"\\udc00\"]",
      "[\"\\ud800\\u0041\"]", "[\"\\u12\"]", "[\"\xFF\"]", "[\"abcdefgh\xFFijklmnop\"]", "[\"abcdefgh\x7F\x01ijklmnop\"]", "[\"\xE2\x82\"]", "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]",
      std::string("\0[1]", 4), std::string("[\"\0\"]", 5), std::string("[1\0]", 4), "[NaN]", "[1e400]", "[-10e308]", "[1" + std::string(400, '0') + "]", "['a']", "[1] // note", "{} {}", "[tru]", "[nul]", "{\"a\" 1}", "{a:1}", "[\"open]",
      defaultsDocument(R"("a":null,"b":)"),  // a value's fault does not hide a broken text
  };
  for (const auto& text : notJson) {
    EXPECT_FALSE(core::Json::accept(text)) << text;
    try {
      DefaultsFile::decode(text);
      ADD_FAILURE() << "read: " << text;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), "not JSON") << text;
    }
  }
  const std::vector<std::pair<std::string, std::string>> notDefaults = {
      {"[]", "defaults.format: not a defaults file"},
      {R"({"format":"other","version":1,"values":{"a":null}})", "defaults.format: not a defaults file"},
      {R"({"format":1,"version":1,"values":{}})", "defaults.format: not a defaults file"},
      {R"({"format":"zandrel-defaults","version":2,"values":{}})", "defaults.version: unknown version"},
      {R"({"format":"zandrel-defaults","version":"1","values":{}})", "defaults.version: unknown version"},
      {R"({"format":"zandrel-defaults","version":1})", "defaults.values: missing"},
      {R"({"format":"zandrel-defaults","version":1,"values":[]})", "defaults.values: missing"},
      {defaultsDocument(R"("k":null)"), "defaults.value: null or binary is not a value: at k"},
      {defaultsDocument(R"("k":9223372036854775808)"), "defaults.int: integer out of range: at k"},
      {defaultsDocument(R"("k":{})"), "defaults.tag: an object must be one tagged value: at k"},
      {defaultsDocument(R"("k":{"$data":"AA==","$date":1})"), "defaults.tag: an object must be one tagged value: at k"},
      {defaultsDocument(R"("k":{"$x":1})"), "defaults.tag: unknown tag $x: at k"},
      {defaultsDocument(R"("k":{"$data":"A"})"), "defaults.data: not base64: at k"},
      {defaultsDocument(R"("k":{"$data":1})"), "defaults.data: not a string: at k"},
      {defaultsDocument(R"("k":{"$date":1.5})"), "defaults.date: not an integer: at k"},
      {defaultsDocument(R"("k":{"$real":"big"})"), "defaults.real: unknown special value: at k"},
      {defaultsDocument(R"("k":{"$dict":[]})"), "defaults.dict: not an object: at k"},
      {defaultsDocument(R"("ok":1,"z":null,"k":[1,{"$dict":{"b":null}}])"),
       "defaults.value: null or binary is not a value: at k[1].b"},
      {defaultsDocument(R"("k":1,"k":{"$dict":{"x":2,"x":null}})"), "defaults.value: null or binary is not a value: at k.x"},
      {defaultsDocument(R"("k":{"$data":"AA==","$data":"!"})"), "defaults.data: not base64: at k"},
      {"[" + std::string(600, '[') + std::string(600, ']') + "]", "not JSON"},  // too deep for us
  };
  for (const auto& [text, message] : notDefaults) {
    try {
      DefaultsFile::decode(text);
      ADD_FAILURE() << "read: " << text;
    } catch (const core::FormatError& e) {
      EXPECT_EQ(e.message(), message) << text;
    }
  }
}

TEST(DefaultsFileTest, TextThatIsNotUtf8IsRefusedWherever) {
  const std::string bad = "ok \xC3\x28";  // a lead byte without its continuation
  const std::vector<std::pair<std::string, DefaultsValue>> cases = {
      {bad, DefaultsValue(int64_t(1))},
      {"k", DefaultsValue(bad)},
      {"k", DefaultsValue(std::string("\xED\xA0\x80"))},  // an encoded surrogate
      {"k", DefaultsValue(std::string("\xC0\xAF"))},      // an overlong "/"
      {"k", DefaultsValue(std::string("ends \xE2\x82"))},  // cut short
      {"k", DefaultsValue(DefaultsValue::Array{"fine", bad})},
      {"k", DefaultsValue(DefaultsValue::Dictionary{{bad, "value"}})},
      {"k", DefaultsValue(DefaultsValue::Dictionary{{"key", DefaultsValue::Array{bad}}})},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_THROW(DefaultsFile::check(key, value), core::ArgumentError) << key;
    EXPECT_THROW(DefaultsFile::encode({{key, value}}), core::ArgumentError) << key;
  }
  EXPECT_NO_THROW(DefaultsFile::check("k", DefaultsValue(DefaultsValue::Data{0xC3, 0x28})));  // bytes are data
}

// What is written can be read back: a value nested as deep as the reader takes is stored, one
// level more is refused before anything is written.
TEST(DefaultsFileTest, NestingIsBoundedAsTheReaderBoundsIt) {
  auto nested = [](int arrays, int dictionaries, DefaultsValue inner) {
    for (int i = 0; i < arrays; ++i) inner = DefaultsValue(DefaultsValue::Array{std::move(inner)});
    for (int i = 0; i < dictionaries; ++i) inner = DefaultsValue(DefaultsValue::Dictionary{{"d", std::move(inner)}});
    return inner;
  };
  // The document and its values take two of the 512 levels; an array one, a dictionary two, a
  // tagged value (data, a date, a real JSON cannot write) one.
  const std::vector<DefaultsValue> deepest = {nested(510, 0, int64_t(1)), nested(0, 255, "x"),
                                              nested(509, 0, DefaultsValue::Data{1}), nested(1, 254, HUGE_VAL)};
  for (const auto& v : deepest) {
    EXPECT_NO_THROW(DefaultsFile::check("k", v));
    EXPECT_EQ(DefaultsFile::decode(DefaultsFile::encode({{"k", v}})).at("k"), v);
  }
  const std::vector<DefaultsValue> tooDeep = {nested(511, 0, int64_t(1)), nested(1, 255, "x"),
                                              nested(510, 0, DefaultsValue::Data{1}),
                                              nested(0, 255, core::DateTime::fromMicrosecondsSinceEpoch(0, true))};
  for (const auto& v : tooDeep) {
    EXPECT_THROW(DefaultsFile::check("k", v), core::ArgumentError);
    EXPECT_THROW(DefaultsFile::encode({{"k", v}}), core::ArgumentError);
  }
}

TEST_F(UserDefaultsTest, AnotherWritersChangeIsSeenWithoutSynchronize) {
  auto app = UserDefaults::suite(AppGroup::kAppGroupId);
  auto extension = UserDefaults::suite(AppGroup::kAppGroupId);
  EXPECT_FALSE(app->contains("widgetErrors"));
  ASSERT_TRUE(extension->set("widgetErrors", "[]"));
  EXPECT_EQ(app->getString("widgetErrors"), "[]");
  EXPECT_TRUE(app->synchronize());
}

// Two processes, one suite, different keys, at the same time: the locked read-modify-write
// loses none of them.
TEST_F(UserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNone) {
  constexpr int kCount = 150;
  Child child({"suite-writer", std::string(AppGroup::kAppGroupId), "child.", std::to_string(kCount)});
  ASSERT_EQ(child.readLine(), "ready");
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  child.writeLine("go");
  int failed = 0;
  for (int i = 0; i < kCount; ++i) {
    if (!suite->set("parent." + std::to_string(i), int64_t(i))) ++failed;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(child.readLine(), "done 0");
  EXPECT_EQ(child.wait(), 0);

  auto all = DefaultsFile(suite->path()).read().values;
  EXPECT_EQ(all.size(), size_t(2 * kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(all.count("parent." + std::to_string(i)), 1u) << i;
    EXPECT_EQ(all.count("child." + std::to_string(i)), 1u) << i;
  }
  EXPECT_EQ(suite->getInt("child.149"), 149);  // the parent's handle sees the child's keys
}

// A writer waiting for a file's lock has it before the holder, letting it go, can take it back:
// a run of changes cannot shut another writer out until the run ends (which a lock polled by
// the waiter alone allowed: the holder took it back before the waiter's next poll).
TEST_F(UserDefaultsTest, AWaitingWriterHasTheLockBeforeItsHolderTakesItBack) {
  const auto file = dataDir() / "turns.json";
  std::optional<FileLock> held(std::in_place, file);
  std::atomic<bool> waiterHadIt{false};
  std::thread waiter([&] {
    try {
      FileLock lock(file, 60'000);
      waiterHadIt = true;
    } catch (const std::system_error&) {
    }
  });
  // Once the waiter holds its turn (another open of the lock file cannot lock its first byte)...
  auto turnTaken = [lockFile = file.string() + ".lock"] {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return taken;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool waiting = false;
  while (!(waiting = turnTaken()) && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  EXPECT_TRUE(waiting) << "the waiter never took its turn";
  // ...the holder lets the lock go and asks again at once: the waiter has had it first.
  held.reset();
  {
    FileLock again(file);
    EXPECT_TRUE(waiterHadIt);
  }
  waiter.join();
}

// A locked update reads the key as the file holds it, whoever wrote it last, and an edit that
// throws leaves the file alone.
TEST_F(UserDefaultsTest, AnUpdateChangesTheKeyAsTheFileHoldsIt) {
  auto mine = UserDefaults::suite(AppGroup::kAppGroupId);
  auto other = std::make_shared<UserDefaults>(mine->path());
  ASSERT_TRUE(mine->set("count", int64_t(1)));
  ASSERT_TRUE(other->set("count", int64_t(5)));  // mine has not looked since
  EXPECT_TRUE(mine->update("count", [](std::optional<DefaultsValue> v) -> std::optional<DefaultsValue> {
    return DefaultsValue(v->asInt().value_or(0) + 1);
  }));
  EXPECT_EQ(other->getInt("count"), 6);
  EXPECT_TRUE(mine->update("absent", [](std::optional<DefaultsValue> v) {
    EXPECT_FALSE(v);
    return std::optional<DefaultsValue>();
  }));
  EXPECT_FALSE(mine->contains("absent"));
  EXPECT_THROW(mine->update("count", [](std::optional<DefaultsValue>) -> std::optional<DefaultsValue> { throw core::FormatError("no"); }),
               core::FormatError);
  EXPECT_EQ(other->getInt("count"), 6);
  {
    UserDefaults::Batch batch(mine);
    EXPECT_THROW(mine->update("count", [](std::optional<DefaultsValue> v) { return v; }), core::StateError);
  }
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndReported) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  std::filesystem::create_directories(suite->path().parent_path());
  const std::string garbage = "{\"format\": \"zandrel-defaults\", \"version\": 1, \"values\": {\"a\": {\"$x\": 1}";
  std::ofstream(suite->path()) << garbage;
  LogCatcher logs;
  EXPECT_TRUE(suite->keys().empty());
  auto aside = filesWith(suite->path().parent_path(), ".corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readFile(aside[0]), garbage);  // kept as it was, for recovery by hand
  EXPECT_TRUE(logs.contains(LogLevel::error, "set aside"));
  ASSERT_TRUE(suite->set("fresh", true));
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getBool("fresh"), true);
}

// A value the reader cannot take costs only its own entry: the rest of the file loads, the entry
// goes to the sidecar with its text and the reason, and the file is written without it, whoever
// reads or writes first.
TEST_F(UserDefaultsTest, AValueTheReaderCannotTakeCostsOnlyItsEntry) {
  const std::vector<std::pair<std::string, std::string>> faulty = {
      {R"(null)", "defaults.value: null or binary is not a value: at bad"},
      {R"(["{{{",5,null])", "defaults.value: null or binary is not a value: at bad[2]"},
      {R"({"$x":1})", "defaults.tag: unknown tag $x: at bad"},
      {R"({"$data":"A"})", "defaults.data: not base64: at bad"},
      {R"(9223372036854775808)", "defaults.int: integer out of range: at bad"},
      {R"({"$dict":{"a":1,"b":{"$date":"x"}}})", "defaults.date: not an integer: at bad.b"},
  };
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  const auto sidecar = DefaultsFile::droppedValuesFile(suite->path());
  for (bool writerFirst : {false, true}) {
    for (const auto& [value, problem] : faulty) {
      SCOPED_TRACE(value + (writerFirst ? " (a writer first)" : " (a reader first)"));
      std::filesystem::create_directories(suite->path().parent_path());
      std::filesystem::remove(sidecar);
      std::ofstream(suite->path(), std::ios::trunc)
          << defaultsDocument(R"("place":"Makkah","bad":)" + value + R"(,"switch":true)");
      LogCatcher logs;
      auto handle = std::make_shared<UserDefaults>(suite->path());
      if (writerFirst) ASSERT_TRUE(handle->set("new", int64_t(1)));
      EXPECT_EQ(handle->getString("place"), "Makkah");
      EXPECT_EQ(handle->getBool("switch"), true);
      EXPECT_FALSE(handle->contains("bad"));
      EXPECT_TRUE(logs.contains(LogLevel::warning, "\"bad\""));
      EXPECT_TRUE(filesWith(suite->path().parent_path(), ".corrupt-").empty());
      auto kept = core::Json::parse(readFile(sidecar));
      EXPECT_EQ(kept["key"], "bad");
      EXPECT_EQ(kept["value"], value);
      EXPECT_EQ(kept["problem"], problem);
      // The file itself reads whole again.
      auto values = DefaultsFile::decode(readFile(suite->path()));
      EXPECT_EQ(values.count("bad"), 0u);
      EXPECT_EQ(values.at("place"), DefaultsValue("Makkah"));
    }
  }
}

// When the sidecar cannot be written, the entry stays in the file (nothing is lost) and the rest
// is read all the same.
TEST_F(UserDefaultsTest, AnEntryThatCannotBeKeptAsideStaysInTheFile) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  std::filesystem::create_directories(suite->path().parent_path());
  const std::string text = defaultsDocument(R"("place":"Makkah","bad":null)");
  std::ofstream(suite->path(), std::ios::trunc) << text;
  DefaultsFile::setFaultHook([](std::string_view stage) {
    if (stage == "write") throw std::system_error(ENOSPC, std::generic_category(), "injected");
  });
  LogCatcher logs;
  auto handle = std::make_shared<UserDefaults>(suite->path());
  EXPECT_EQ(handle->getString("place"), "Makkah");
  DefaultsFile::setFaultHook(nullptr);
  EXPECT_TRUE(logs.contains(LogLevel::error, "Could not set the unreadable entries"));
  EXPECT_EQ(readFile(suite->path()), text);
}

// The recovery given for a set-aside file writes the new content before the lock is released;
// one that fails leaves the store empty, as without one.
TEST_F(UserDefaultsTest, ASetAsideFileStartsFromWhatTheRecoveryGives) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  std::vector<std::string> calls;
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    DefaultsFile::setSetAsideRecovery([&, fails](const std::filesystem::path& file, const std::filesystem::path& aside) {
      calls.push_back(file.filename().string() + " " + aside.filename().string().substr(0, 31));
      if (fails) throw std::runtime_error("no copy");
      return DefaultsValue::Dictionary{{"restored", DefaultsValue(int64_t(7))}};
    });
    std::filesystem::create_directories(suite->path().parent_path());
    std::ofstream(suite->path(), std::ios::trunc) << "{\"format\": \"zandrel-defaults\", \"val";
    LogCatcher logs;
    auto handle = std::make_shared<UserDefaults>(suite->path());
    EXPECT_EQ(handle->getInt("restored"), fails ? std::nullopt : std::optional<int64_t>(7));
    EXPECT_EQ(DefaultsFile(suite->path()).read().values.count("restored"), fails ? 0u : 1u);
    EXPECT_EQ(logs.contains(LogLevel::error, "Could not recover"), fails);
    DefaultsFile::setSetAsideRecovery(nullptr);
  }
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "group.com.zandrel.json group.com.zandrel.json.corrupt-");
}

// A write that fails at any step leaves the file as it was.
TEST_F(UserDefaultsTest, FailedWriteLeavesThePreviousContent) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("kept", "old"));
  const auto before = readFile(suite->path());
  for (std::string stage : {"write", "sync", "rename"}) {
    DefaultsFile::setFaultHook([stage](std::string_view s) {
      if (s == stage) throw std::system_error(ENOSPC, std::generic_category(), "injected");
    });
    LogCatcher logs;
    EXPECT_FALSE(suite->set("kept", "new")) << stage;
    EXPECT_TRUE(logs.contains(LogLevel::error, "Cannot write kept")) << stage;
    DefaultsFile::setFaultHook(nullptr);
    EXPECT_EQ(readFile(suite->path()), before) << stage;
    EXPECT_EQ(suite->getString("kept"), "old") << stage;  // memory follows the file
  }
  EXPECT_TRUE(suite->set("kept", "new"));
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getString("kept"), "new");
}

// A batch holds its handle's writes: the handle reads them at once, others see none until the
// one write at its end, which keeps what others wrote meanwhile (another key, a key the batch
// did not touch) and puts each held key's last change over it.
// A set, remove or batch that leaves every value as the file holds it does not rewrite the file
// (the same record again is most of a widget's or the app's writes); a change still does.
TEST_F(UserDefaultsTest, AnUnchangedValueIsNotWrittenAgain) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("widgetData", "{\"a\":1}"));
  int writes = 0;
  DefaultsFile::setFaultHook([&](std::string_view stage) { writes += stage == "rename"; });
  EXPECT_TRUE(suite->set("widgetData", "{\"a\":1}"));
  EXPECT_TRUE(suite->remove("never there"));
  { UserDefaults::Batch batch(suite); EXPECT_TRUE(suite->set("widgetData", "{\"a\":1}")); }
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(suite->set("widgetData", "{\"a\":2}"));
  EXPECT_EQ(writes, 1);
  DefaultsFile::setFaultHook(nullptr);
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getString("widgetData"), "{\"a\":2}");
}

TEST_F(UserDefaultsTest, ABatchWritesItsChangesOnce) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  auto other = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("gone", int64_t(1)));
  ASSERT_TRUE(suite->set("log", "a"));
  int writes = 0;
  DefaultsFile::setFaultHook([&](std::string_view stage) { writes += stage == "rename"; });
  {
    UserDefaults::Batch batch(suite);
    EXPECT_TRUE(suite->set("log", suite->getString("log").value_or("") + "b"));
    EXPECT_TRUE(suite->set("log", suite->getString("log").value_or("") + "c"));
    EXPECT_TRUE(suite->remove("gone"));
    EXPECT_TRUE(suite->apply({{"blocking", DefaultsValue(true)}, {"current", DefaultsValue("Dhuhr")}}));
    EXPECT_EQ(suite->getString("log"), "abc");
    EXPECT_FALSE(suite->contains("gone"));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(other->getString("log"), "a");
    ASSERT_TRUE(other->set("theirs", "x"));  // another writer meanwhile
    EXPECT_EQ(suite->getString("theirs"), "x");
    EXPECT_EQ(suite->getString("log"), "abc");  // still held over the new file
    EXPECT_TRUE(suite->synchronize());
    EXPECT_EQ(suite->getBool("blocking"), true);
    writes = 0;
  }
  EXPECT_EQ(writes, 1);
  DefaultsFile::setFaultHook(nullptr);
  const auto file = DefaultsFile(suite->path()).read().values;
  EXPECT_EQ(file.at("log").asString() ? *file.at("log").asString() : "", "abc");
  EXPECT_EQ(file.count("gone"), 0u);
  EXPECT_EQ(file.count("theirs"), 1u);
  EXPECT_EQ(file.at("current").asString() ? *file.at("current").asString() : "", "Dhuhr");
  // After the batch, a write is on disk at once again.
  ASSERT_TRUE(suite->set("after", true));
  EXPECT_EQ(other->getBool("after"), true);
}

TEST_F(UserDefaultsTest, AFailedBatchDropsItsChanges) {
  auto suite = UserDefaults::suite(AppGroup::kAppGroupId);
  ASSERT_TRUE(suite->set("kept", "old"));
  UserDefaults::Batch batch(suite);
  EXPECT_TRUE(suite->set("kept", "new"));
  EXPECT_THROW(suite->set("bad", DefaultsValue(std::string("\xff"))), core::ArgumentError);
  DefaultsFile::setFaultHook([](std::string_view s) {
    if (s == "write") throw std::system_error(ENOSPC, std::generic_category(), "injected");
  });
  LogCatcher logs;
  EXPECT_FALSE(batch.commit());
  DefaultsFile::setFaultHook(nullptr);
  EXPECT_TRUE(logs.contains(LogLevel::error, "Cannot write kept"));
  EXPECT_EQ(suite->getString("kept"), "old");  // memory follows the file
  EXPECT_TRUE(batch.commit());                 // nothing held
}

TEST_F(UserDefaultsTest, SuiteNamesAndContainers) {
  struct Case {
    std::string name;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"group.com.zandrel", true},  {"group.com.zandrel.watchapp", true}, {"com.zandrel.local", true},
      {"", false},                  {"../escape", false},                  {"group.a/b", false},
      {"group.", false},            {"standard", false},                   {".hidden", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UserDefaults::suite(c.name) != nullptr, c.opens) << c.name;
  EXPECT_EQ(UserDefaults::suite("group.com.zandrel.watchapp")->path().parent_path(),
            dataDir() / "AppGroups/group.com.zandrel.watchapp/Library/Preferences");
  EXPECT_EQ(AppGroup::officialTimesDirectory(), dataDir() / "AppGroups/group.com.zandrel/official-times/v1");
  EXPECT_FALSE(AppGroup::containerPath("group.with..dots").has_value());
}

TEST_F(UserDefaultsTest, AppGroupItemsGoThroughAWorker) {
  runtime::TestLoop loop;
  auto& items = AppGroupItemWriter::instance();
  auto set = items.setItem("widgetData", core::Json{{"schemaVersion", 2}});
  auto flag = items.setItem("onboardingComplete", "true");
  auto bad = items.setItem("x", "y", "not a suite/");
  loop.runUntilIdle();
  EXPECT_TRUE(set.get());
  EXPECT_TRUE(flag.get());
  EXPECT_FALSE(bad.get());
  auto read = items.getItem("widgetData");
  auto removed = items.setItem("onboardingComplete", nullptr);
  auto gone = items.getItem("onboardingComplete");
  loop.runUntilIdle();
  EXPECT_EQ(read.get(), (core::Json{{"schemaVersion", 2}}));
  EXPECT_TRUE(removed.get());
  EXPECT_TRUE(gone.get().is_null());
  EXPECT_EQ(UserDefaults::suite(AppGroup::kAppGroupId)->getDictionary("widgetData")->at("schemaVersion"),
            DefaultsValue(int64_t(2)));
}

}  // namespace
}  // namespace platform
