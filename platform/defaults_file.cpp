#include "platform/defaults_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "platform/base64.h"
#include "platform/locked_change.h"
#include "platform/log.h"

namespace platform {

namespace {

constexpr std::string_view kFormat = "zandrel-defaults";

// The last content this process read or wrote of each file, by its stamp: the suites a program
// opens over one file (and each new instance of one) decode it once while it is unchanged.
class DecodedFiles {
 public:
  static DecodedFiles& shared() {
    static DecodedFiles files;
    return files;
  }
  std::optional<DefaultsValue::Dictionary> find(const std::filesystem::path& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file.native());
    if (it == files_.end() || it->second.stamp != stamp) return std::nullopt;
    return it->second.values;
  }
  void keep(const std::filesystem::path& file, const FileStamp& stamp, const DefaultsValue::Dictionary& values) {
    std::lock_guard lock(mutex_);
    files_.insert_or_assign(file.native(), Entry{stamp, values});
  }

 private:
  struct Entry {
    FileStamp stamp;
    DefaultsValue::Dictionary values;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> files_;
};

// A defaults file's text as the store decodes it; the version this process decoded last is not
// decoded again.
class RawReader {
 public:
  explicit RawReader(const std::filesystem::path& file) : file_(file) {}

  DefaultsValue::Dictionary values;
  std::vector<DefaultsFile::Dropped> dropped;
  FileStamp stamp;

  std::function<bool(const FileStamp&)> known() {
    return [this](const FileStamp& stamp) {
      decoded_ = DecodedFiles::shared().find(file_, stamp);
      return decoded_.has_value();
    };
  }
  StoreParse parse() {
    return [this](const std::optional<FileText>& whole) -> std::optional<std::string> {
      values.clear();
      dropped.clear();
      stamp = {};
      if (!whole) return std::nullopt;
      stamp = whole->stamp;
      if (whole->skipped) {
        values = std::move(*decoded_);
        return std::nullopt;
      }
      try {
        auto decoded = DefaultsFile::decodeEntries(whole->text);
        values = std::move(decoded.values);
        dropped = std::move(decoded.dropped);
      } catch (const core::FormatError& e) {
        return e.message();
      }
      // A file with entries left out is rewritten without them at once; its content is not kept.
      if (dropped.empty()) DecodedFiles::shared().keep(file_, stamp, values);
      return std::nullopt;
    };
  }

 private:
  const std::filesystem::path& file_;
  std::optional<DefaultsValue::Dictionary> decoded_;
};

constexpr std::string_view kLogSource = "platform.defaults";

std::mutex& recoveryMutex() {
  static std::mutex m;
  return m;
}
DefaultsFile::SetAsideRecovery& recoveryHook() {
  static DefaultsFile::SetAsideRecovery h;
  return h;
}

// The store, as its line names it once its file was set aside: empty, or from what the
// process's recovery gives (which says what it restored).
StoreKind storeKind() {
  std::lock_guard lock(recoveryMutex());
  return {kLogSource, "store", false, recoveryHook() ? "starting from what can be recovered, else empty" : "starting empty"};
}

// With the lock held, once `file` was set aside as `aside`: what the recovery gives, written as
// the new file; nothing when there is none or it fails (logged), and the store starts empty.
// `stamp` null: the caller writes them itself.
DefaultsValue::Dictionary recover(const std::filesystem::path& file, const std::filesystem::path& aside, FileStamp* stamp) {
  DefaultsFile::SetAsideRecovery hook;
  {
    std::lock_guard lock(recoveryMutex());
    hook = recoveryHook();
  }
  if (!hook) return {};
  DefaultsValue::Dictionary values;
  try {
    values = hook(file, aside);
    if (values.empty() || !stamp) return values;
    *stamp = writeFileAtomically(file, DefaultsFile::encode(values));
  } catch (const std::exception& e) {
    log(LogLevel::error, kLogSource, "Could not recover " + file.filename().string() + " after setting it aside: " + e.what());
    if (stamp) *stamp = {};
    return {};
  }
  DecodedFiles::shared().keep(file, *stamp, values);
  return values;
}

std::string utcNow() {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The sidecar keeps its newest lines within this size.
constexpr size_t kDroppedFileCap = 1 << 20;

// With the lock held: the entries the reader left out, added to the sidecar (one JSON line each)
// before the file is written without them, so each is always in one of the two.
void keepDropped(const std::filesystem::path& file, const std::vector<DefaultsFile::Dropped>& dropped) {
  const auto sidecar = DefaultsFile::droppedValuesFile(file);
  std::string text;
  if (auto old = readWholeFile(sidecar)) text = std::move(old->text);
  const std::string at = utcNow();
  for (const auto& d : dropped) {
    text += core::Json{{"at", at}, {"key", d.key}, {"value", d.text}, {"problem", d.problem}}.dump(
                -1, ' ', false, core::Json::error_handler_t::replace) +
            "\n";
  }
  if (text.size() > kDroppedFileCap) {
    size_t from = text.find('\n', text.size() - kDroppedFileCap);
    text.erase(0, from == std::string::npos ? text.size() : from + 1);
  }
  writeFileAtomically(sidecar, text);
  for (const auto& d : dropped) {
    log(LogLevel::warning, kLogSource,
        "Stored value of \"" + d.key + "\" in " + file.filename().string() + " could not be read (" + d.problem +
            "); left out, kept in " + sidecar.filename().string());
  }
}

// --- encoding ---
// Written straight to text, as the JSON library would write the same document (keys in their
// map order, no spaces, "/" and characters above 0x7F as they are): a file holds logs of
// thousands of characters and is encoded at every write.

[[noreturn]] void notUtf8() { throw core::ArgumentError("Text is not valid UTF-8", "value"); }

// The characters JSON writes as a backslash and a letter, with their letters.
constexpr std::pair<char, char> kEscapes[] = {{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'},
                                              {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

// How many bytes from `p` JSON text holds as they are: nothing below 0x20 or above 0x7F, no
// quote, no backslash. Eight bytes at a time, as logs are long.
size_t plainRun(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    // A byte's high bit is set in `stop` when some byte of the word is one of those (exact for
    // "some", not for "which": the bytes are then looked at one by one).
    uint64_t stop = (w - kOnes * 0x20) & ~w;
    const uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
    stop |= ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | w;
    if (stop & kHighs) break;
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
  }
  return i;
}

// The length of the UTF-8 sequence at `p` (its lead byte above 0x7F), or 0 when it is not one.
size_t utf8Sequence(const char* p, size_t left) {
  const auto c = static_cast<unsigned char>(*p);
  const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  return n <= left && core::isValidUtf8(std::string_view(p, n)) ? n : 0;
}

void writeText(std::string& out, std::string_view s) {
  out += '"';
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < s.size(); ++i) {
    i += plainRun(s.data() + i, s.size() - i);
    if (i == s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {  // written as it is, once it is known to be UTF-8
      const size_t n = utf8Sequence(s.data() + i, s.size() - i);
      if (n == 0) notUtf8();
      i += n - 1;
      continue;
    }
    out.append(s.data() + run, i - run);
    run = i + 1;
    const auto* e = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](auto p) { return p.first == char(c); });
    if (e != std::end(kEscapes)) {
      out += '\\';
      out += e->second;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(u, sizeof u);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

// How deep a value may nest in the file (objects and arrays, the document's two included): the
// reader's bound, so nothing is written that could not be read back.
constexpr int kMaxDepth = 512;

// The room left inside a value that has `room`: its own text takes a level for an array's
// brackets or a tag's object, two for a dictionary (its tag's object and its own).
int roomInside(const DefaultsValue& v, int room) {
  using Kind = DefaultsValue::Kind;
  int levels = 0;
  switch (v.kind()) {
    case Kind::real: levels = std::isfinite(*v.asReal()) ? 0 : 1; break;
    case Kind::data:
    case Kind::date:
    case Kind::array: levels = 1; break;
    case Kind::dictionary: levels = 2; break;
    case Kind::boolean:
    case Kind::integer:
    case Kind::string: break;
  }
  if (room < levels) throw core::ArgumentError("Value nested too deeply", "value");
  return room - levels;
}

void writeValue(std::string& out, const DefaultsValue& v, int room);

// "key":value pairs, comma-separated, in the map's order.
void writeMembers(std::string& out, const DefaultsValue::Dictionary& values, int room) {
  bool first = true;
  for (const auto& [k, v] : values) {
    if (!first) out += ',';
    first = false;
    writeText(out, k);
    out += ':';
    writeValue(out, v, room);
  }
}

void writeValue(std::string& out, const DefaultsValue& v, int room) {
  using Kind = DefaultsValue::Kind;
  const int inner = roomInside(v, room);
  switch (v.kind()) {
    case Kind::boolean:
      out += *v.asBool() ? "true" : "false";
      return;
    case Kind::integer:
      out += std::to_string(*v.asInt());
      return;
    case Kind::real: {
      const double d = *v.asReal();
      if (std::isfinite(d)) {
        out += core::Json(d).dump();  // the shortest text that reads back as the same double
        return;
      }
      out += std::isnan(d) ? R"({"$real":"nan"})" : d > 0 ? R"({"$real":"inf"})" : R"({"$real":"-inf"})";
      return;
    }
    case Kind::string:
      writeText(out, *v.asString());
      return;
    case Kind::data:
      out += R"({"$data":")";
      out += base64Encode(*v.asData());
      out += "\"}";
      return;
    case Kind::date:
      out += R"({"$date":)";
      out += std::to_string(v.asDate()->microsecondsSinceEpoch());
      out += '}';
      return;
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const auto& e : *v.asArray()) {
        if (!first) out += ',';
        first = false;
        writeValue(out, e, inner);
      }
      out += ']';
      return;
    }
    case Kind::dictionary: {
      out += R"({"$dict":{)";
      writeMembers(out, *v.asDictionary(), inner);
      out += "}}";
      return;
    }
  }
}

void checkValue(const DefaultsValue& v, int room) {
  const int inner = roomInside(v, room);
  if (const auto* text = v.asString()) {
    if (!core::isValidUtf8(*text)) notUtf8();
  } else if (const auto* a = v.asArray()) {
    for (const auto& e : *a) checkValue(e, inner);
  } else if (const auto* d = v.asDictionary()) {
    for (const auto& [k, e] : *d) {
      if (!core::isValidUtf8(k)) notUtf8();
      checkValue(e, inner);
    }
  }
}

// The room a stored value has: the document's object and its "values" take two levels.
constexpr int kValueRoom = kMaxDepth - 2;

// --- decoding ---
// The file's JSON read straight into values, in one pass. It takes what the JSON library takes
// (RFC 8259, a leading byte-order mark allowed, a repeated key's last value) and refuses the
// rest. The document's shape is checked on the way, but a fault of a value is reported only
// once the text is known to be JSON and the document a defaults file, in that order. Of
// several faulty values, the first key's (in key order) is reported.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") p_ += 3;
  }

  // The stored values, each faulty entry left out with its fault and its text; a text that is not
  // JSON or not a defaults file fails whole.
  DefaultsFile::Decoded document() {
    bool isDefaults = false, knownVersion = false, hasValues = false;
    DefaultsFile::Decoded out;
    space();
    if (peek() != '{') {
      skipValue();
      end();
      throw core::FormatError("defaults.format: not a defaults file");
    }
    members([&](std::string key) {
      if (key == "format") {
        isDefaults = peek() == '"' ? text() == kFormat : (skipValue(), false);
      } else if (key == "version") {
        knownVersion = isOne();
      } else if (key == "values") {
        hasValues = peek() == '{';
        out = {};  // a repeated "values" stands alone
        if (hasValues) {
          out = entries();
        } else {
          skipValue();
        }
      } else {
        skipValue();
      }
    });
    end();
    if (!isDefaults) throw core::FormatError("defaults.format: not a defaults file");
    if (!knownVersion) throw core::FormatError("defaults.version: unknown version");
    if (!hasValues) throw core::FormatError("defaults.values: missing");
    return out;
  }

 private:
  [[noreturn]] static void notJson() { throw core::FormatError("not JSON"); }

  // The first fault of a value, at the value it was found in; reading goes on.
  void bad(const std::string& why) {
    if (!problem_) problem_ = "defaults." + why + ": at " + where_;
  }

  // `read` with the faults it finds kept apart: they are answered, and the faults found before
  // are back in place.
  template <typename Read>
  std::optional<std::string> apart(Read&& read) {
    auto before = std::exchange(problem_, std::nullopt);
    read();
    return std::exchange(problem_, std::move(before));
  }

  // The stored values' object: a repeated key's last value stands, with its fault or without
  // one; an entry with a fault is left out, with its text (in key order).
  DefaultsFile::Decoded entries() {
    DefaultsFile::Decoded out;
    std::map<std::string, DefaultsFile::Dropped> faults;
    members([&](std::string k) {
      where_ = k;
      const char* from = p_;
      std::optional<DefaultsValue> v;
      auto fault = apart([&] { v = value(); });
      if (fault) {
        out.values.erase(k);
        faults.insert_or_assign(k, DefaultsFile::Dropped{k, std::string(from, size_t(p_ - from)), std::move(*fault)});
      } else {
        faults.erase(k);
        out.values.insert_or_assign(std::move(k), std::move(*v));
      }
      where_.clear();
    });
    for (auto& [k, d] : faults) out.dropped.push_back(std::move(d));
    return out;
  }

  // An object of keyed values, a dictionary's. A repeated key's last value stands, with its fault
  // or without one; the fault reported is the first key's that has one.
  DefaultsValue::Dictionary dictionary(const char* separator) {
    DefaultsValue::Dictionary d;
    std::map<std::string, std::string> faults;
    const size_t mark = where_.size();
    members([&](std::string k) {
      where_ += separator;
      where_ += k;
      std::optional<DefaultsValue> v;
      if (auto fault = apart([&] { v = value(); })) {
        faults.insert_or_assign(k, std::move(*fault));
      } else if (!faults.empty()) {
        faults.erase(k);
      }
      d.insert_or_assign(std::move(k), std::move(*v));
      where_.resize(mark);
    });
    if (!faults.empty() && !problem_) problem_ = std::move(faults.begin()->second);
    return d;
  }

  char peek() const { return p_ < end_ ? *p_ : '\0'; }
  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  void expect(char c) {
    space();
    if (p_ >= end_ || *p_ != c) notJson();
    ++p_;
  }
  bool literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }
  // The end of the document: the text's end or, as the library reads it, a NUL byte (a file
  // padded with zeros after a crash still reads).
  void end() {
    space();
    if (p_ != end_ && *p_ != '\0') notJson();
  }

  // A bracketed list: `each` reads the i-th item, at its first character.
  template <typename Each>
  void sequence(char open, char close, Each&& each) {
    expect(open);
    if (++depth_ > kMaxDepth) notJson();
    space();
    if (peek() == close) {
      ++p_;
    } else {
      for (size_t i = 0;; ++i) {
        space();
        each(i);
        space();
        if (peek() != ',') break;
        ++p_;
      }
      expect(close);
    }
    --depth_;
  }

  // An object's members: `member` is called with each key, at its value, and reads the value.
  template <typename Member>
  void members(Member&& member) {
    sequence('{', '}', [&](size_t) {
      if (peek() != '"') notJson();
      std::string key = text();
      expect(':');
      space();
      member(std::move(key));
    });
  }

  template <typename Element>
  void elements(Element&& element) {
    sequence('[', ']', element);
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  char32_t unit() {
    if (end_ - p_ < 4) notJson();
    char32_t u = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hex(p_[i]);
      if (h < 0) notJson();
      u = u * 16 + char32_t(h);
    }
    p_ += 4;
    return u;
  }

  // A string, at its opening quote: escapes resolved, UTF-8 checked.
  std::string text() {
    ++p_;
    std::string out;
    for (;;) {
      const char* run = p_;
      p_ += plainRun(p_, size_t(end_ - p_));
      out.append(run, size_t(p_ - run));
      if (p_ >= end_) notJson();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return out;
      }
      if (c < 0x20) notJson();
      if (c >= 0x80) {
        // One whole UTF-8 sequence, or the text is not JSON.
        const size_t n = utf8Sequence(p_, size_t(end_ - p_));
        if (n == 0) notJson();
        out.append(p_, n);
        p_ += n;
        continue;
      }
      if (++p_ >= end_) notJson();
      const char letter = *p_++;
      const auto* e =
          std::find_if(std::begin(kEscapes), std::end(kEscapes), [letter](auto p) { return p.second == letter; });
      if (e != std::end(kEscapes) || letter == '/') {
        out += letter == '/' ? '/' : e->first;
        continue;
      }
      if (letter != 'u') notJson();
      char32_t cp = unit();
      if (cp >= 0xDC00 && cp <= 0xDFFF) notJson();  // a low surrogate alone
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (!literal("\\u")) notJson();
        const char32_t low = unit();
        if (low < 0xDC00 || low > 0xDFFF) notJson();
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      core::appendUtf8(out, cp);
    }
  }

  // A number as the JSON library holds it: a 64-bit integer (unsigned unless negative) when it
  // has no fraction or exponent and fits, else a double.
  struct Number {
    enum class Kind { integer, unsignedInteger, real } kind = Kind::real;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
  };
  Number number() {
    const char* start = p_;
    const bool negative = peek() == '-';
    if (negative) ++p_;
    auto digits = [&] {
      const char* from = p_;
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
      return p_ - from;
    };
    const char* whole = p_;
    if (peek() == '0') {
      ++p_;
    } else if (digits() == 0) {
      notJson();
    }
    const char* wholeEnd = p_;
    const char* fraction = p_;
    if (peek() == '.') {
      ++p_;
      fraction = p_;
      if (digits() == 0) notJson();
    }
    const char* fractionEnd = p_;
    int64_t exponent = 0;
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      const bool down = peek() == '-';
      if (peek() == '+' || peek() == '-') ++p_;
      const char* from = p_;
      if (digits() == 0) notJson();
      for (const char* q = from; q < p_; ++q) exponent = std::min<int64_t>(exponent * 10 + (*q - '0'), 1 << 30);
      if (down) exponent = -exponent;
    }
    Number n;
    if (wholeEnd == fractionEnd && p_ == fractionEnd) {
      if (negative && std::from_chars(start, p_, n.i).ec == std::errc()) {
        n.kind = Number::Kind::integer;
        return n;
      }
      if (!negative && std::from_chars(start, p_, n.u).ec == std::errc()) {
        n.kind = Number::Kind::unsignedInteger;
        return n;
      }
    }
    const auto r = std::from_chars(start, p_, n.d);
    if (r.ec == std::errc::result_out_of_range) {
      // Too small for a double reads as zero; too large is refused, as the library refuses it.
      int64_t magnitude = exponent;
      const char* lead = std::find_if(whole, wholeEnd, [](char c) { return c != '0'; });
      if (lead != wholeEnd) {
        magnitude += wholeEnd - lead - 1;
      } else {
        magnitude -= std::find_if(fraction, fractionEnd, [](char c) { return c != '0'; }) - fraction + 1;
      }
      if (magnitude >= 0) notJson();
      n.d = negative ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || r.ptr != p_) {
      notJson();
    }
    return n;
  }

  bool isOne() {
    const char c = peek();
    if (c != '-' && (c < '0' || c > '9')) {
      skipValue();
      return false;
    }
    const auto n = number();
    switch (n.kind) {
      case Number::Kind::integer: return n.i == 1;
      case Number::Kind::unsignedInteger: return n.u == 1;
      case Number::Kind::real: return n.d == 1.0;
    }
    return false;
  }

  // Any JSON value, read for its syntax only.
  void skipValue() {
    space();
    switch (peek()) {
      case '{':
        members([&](std::string) { skipValue(); });
        return;
      case '[':
        elements([&](size_t) { skipValue(); });
        return;
      case '"':
        text();
        return;
      case 't':
        if (!literal("true")) notJson();
        return;
      case 'f':
        if (!literal("false")) notJson();
        return;
      case 'n':
        if (!literal("null")) notJson();
        return;
      default:
        number();
    }
  }

  // One stored value, found at `where_`.
  DefaultsValue value() {
    space();
    switch (peek()) {
      case 't':
        if (!literal("true")) notJson();
        return DefaultsValue(true);
      case 'f':
        if (!literal("false")) notJson();
        return DefaultsValue(false);
      case 'n':
        if (!literal("null")) notJson();
        bad("value: null or binary is not a value");
        return DefaultsValue(false);
      case '"':
        return DefaultsValue(text());
      case '[': {
        DefaultsValue::Array a;
        const size_t mark = where_.size();
        elements([&](size_t i) {
          where_ += '[' + std::to_string(i) + ']';
          a.push_back(value());
          where_.resize(mark);
        });
        return DefaultsValue(std::move(a));
      }
      case '{':
        return tagged();
      default: {
        const auto n = number();
        switch (n.kind) {
          case Number::Kind::integer:
            return DefaultsValue(n.i);
          case Number::Kind::unsignedInteger:
            if (n.u > uint64_t(INT64_MAX)) bad("int: integer out of range");
            return DefaultsValue(int64_t(n.u));
          case Number::Kind::real:
            break;
        }
        return DefaultsValue(n.d);
      }
    }
  }

  // {"$data": ...}, {"$date": ...}, {"$real": ...} or {"$dict": {...}}: one member.
  DefaultsValue tagged() {
    std::optional<std::string> tag, fault;
    bool several = false;
    std::optional<DefaultsValue> out;
    members([&](std::string key) {
      if (tag && *tag != key) several = true;
      tag = std::move(key);
      fault = apart([&] { out = body(*tag); });  // a repeated tag's last body stands
    });
    if (!tag || several) {
      bad("tag: an object must be one tagged value");
      return DefaultsValue(false);
    }
    if (fault && !problem_) problem_ = std::move(fault);
    return std::move(*out);
  }

  DefaultsValue body(const std::string& tag) {
    space();
    if (tag == "$data") {
      if (peek() != '"') {
        skipValue();
        bad("data: not a string");
        return DefaultsValue(false);
      }
      auto bytes = base64Decode(text());
      if (!bytes) {
        bad("data: not base64");
        return DefaultsValue(false);
      }
      return DefaultsValue(std::move(*bytes));
    }
    if (tag == "$date") {
      const char c = peek();
      if (c == '-' || (c >= '0' && c <= '9')) {
        const auto n = number();
        if (n.kind == Number::Kind::integer) return DefaultsValue(core::DateTime::fromMicrosecondsSinceEpoch(n.i, true));
        if (n.kind == Number::Kind::unsignedInteger && n.u <= uint64_t(INT64_MAX)) {
          return DefaultsValue(core::DateTime::fromMicrosecondsSinceEpoch(int64_t(n.u), true));
        }
      } else {
        skipValue();
      }
      bad("date: not an integer");
      return DefaultsValue(false);
    }
    if (tag == "$real") {
      if (peek() == '"') {
        const auto s = text();
        if (s == "nan") return DefaultsValue(std::nan(""));
        if (s == "inf") return DefaultsValue(HUGE_VAL);
        if (s == "-inf") return DefaultsValue(-HUGE_VAL);
      } else {
        skipValue();
      }
      bad("real: unknown special value");
      return DefaultsValue(false);
    }
    if (tag == "$dict") {
      if (peek() != '{') {
        skipValue();
        bad("dict: not an object");
        return DefaultsValue(false);
      }
      return DefaultsValue(dictionary("."));
    }
    skipValue();
    bad("tag: unknown tag " + tag);
    return DefaultsValue(false);
  }

  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::string where_;
  std::optional<std::string> problem_;
};

}  // namespace

std::string DefaultsFile::encode(const DefaultsValue::Dictionary& values) {
  std::string out;
  size_t text = 0;
  for (const auto& [k, v] : values) {
    if (const auto* s = v.asString()) text += s->size();
  }
  out.reserve(64 + text + 32 * values.size());
  out += R"({"format":")";
  out += kFormat;
  out += R"(","version":1,"values":{)";
  writeMembers(out, values, kValueRoom);
  out += "}}";
  return out;
}

void DefaultsFile::check(const std::string& key, const DefaultsValue& value) {
  if (!core::isValidUtf8(key)) notUtf8();
  checkValue(value, kValueRoom);
}

DefaultsFile::Decoded DefaultsFile::decodeEntries(std::string_view text) { return Reader(text).document(); }

DefaultsValue::Dictionary DefaultsFile::decode(std::string_view text) {
  auto decoded = decodeEntries(text);
  if (!decoded.dropped.empty()) throw core::FormatError(decoded.dropped.front().problem);
  return std::move(decoded.values);
}

std::filesystem::path DefaultsFile::droppedValuesFile(const std::filesystem::path& file) {
  return file.string() + ".dropped";
}

void DefaultsFile::setSetAsideRecovery(SetAsideRecovery recovery) {
  std::lock_guard lock(recoveryMutex());
  recoveryHook() = std::move(recovery);
}

void DefaultsFile::setFaultHook(FaultHook h) { setFileFaultHook(std::move(h)); }

FileStamp DefaultsFile::stamp() const { return stampOfFile(file_); }

DefaultsFile::Contents DefaultsFile::read() const {
  RawReader reader(file_);
  Contents out;
  auto recovered = [&](const StoreRead& read) {
    out.setAside = read.setAside;
    out.values = recover(file_, *read.setAside, &out.stamp);
  };
  readStoreFile(file_, storeKind(), reader.parse(), recovered, reader.known());
  if (out.setAside) return out;
  if (!reader.dropped.empty()) {
    // Mended under the lock, after a second look: a writer may have just replaced it.
    try {
      bool wrote = false;
      const FileStamp stamp = changeStoreFile(
          file_, storeKind(), reader.parse(),
          [&](const StoreRead& read) -> std::optional<std::string> {
            if (read.setAside) {
              recovered(read);
              return std::nullopt;
            }
            if (reader.dropped.empty()) return std::nullopt;
            keepDropped(file_, reader.dropped);
            wrote = true;
            return encode(reader.values);
          },
          reader.known());
      if (out.setAside) return out;
      reader.stamp = stamp;
      if (wrote) DecodedFiles::shared().keep(file_, stamp, reader.values);
    } catch (const std::system_error& e) {
      // The entries stay in the file until they can be kept aside; the rest is read all the same.
      log(LogLevel::error, kLogSource, "Could not set the unreadable entries of " + file_.filename().string() + " aside: " + e.what());
    }
  }
  return {std::move(reader.values), reader.stamp, std::nullopt};
}

DefaultsFile::Contents DefaultsFile::update(const std::function<void(DefaultsValue::Dictionary&)>& edit) const {
  RawReader reader(file_);
  Contents out;
  bool wrote = false;
  out.stamp = changeStoreFile(
      file_, storeKind(), reader.parse(),
      [&](const StoreRead& read) -> std::optional<std::string> {
        if (read.setAside) {
          out.setAside = read.setAside;
          reader.values = recover(file_, *read.setAside, nullptr);
        } else if (!reader.dropped.empty()) {
          keepDropped(file_, reader.dropped);
        }
        // A change that leaves every value as the file holds it writes nothing: the content on
        // disk is already the new one (and already flushed, as every write is).
        std::optional<DefaultsValue::Dictionary> before;
        if (read.stamp.exists && reader.dropped.empty()) before = reader.values;
        edit(reader.values);
        if (before && *before == reader.values) return std::nullopt;
        wrote = true;
        return encode(reader.values);
      },
      reader.known());
  if (wrote) DecodedFiles::shared().keep(file_, out.stamp, reader.values);
  out.values = std::move(reader.values);
  return out;
}

}  // namespace platform
