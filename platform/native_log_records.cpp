/*
 * Builds log records from plain text and queues them in an app-group suite as the JSON text of one
 * list. A record has its message and category stripped of terminal controls and is stamped with
 * the current UTC time; appending then decodes the list already stored, adds the new records,
 * trims the oldest and writes the whole list back in one update of the suite's file.
 */
#include "platform/native_log_records.h"

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/defaults_file.h"
#include "platform/log.h"
#include "platform/user_defaults.h"

namespace platform {

// Elements are passed on unchecked, whatever their kind. Text that parses to something other than
// a list, such as "{}", gives the same empty result as text that does not parse.
std::vector<core::Json> NativeLogRecords::decode(const core::Json& stored) {
  core::Json list;
  if (stored.is_array()) {
    list = stored;
  } else if (stored.is_string()) {
    try {
      list = core::Json::parse(stored.get<std::string>());
    } catch (const std::exception&) {
      return {};
    }
  }
  if (!list.is_array()) return {};
  return std::vector<core::Json>(list.begin(), list.end());
}

void NativeLogRecords::store(const std::vector<core::Json>& records, const std::string& suite) {
  auto defaults = UserDefaults::suite(suite);
  if (!defaults) throw core::StateError("the app group suite " + suite + " cannot be opened");
  DefaultsFile(defaults->path()).update([&](DefaultsValue::Dictionary& values) {
    auto it = values.find(kKey);
    // A value that decodes to nothing counts as an empty queue, so it is overwritten below.
    std::vector<core::Json> waiting = it == values.end() ? std::vector<core::Json>{} : decode(it->second.toJson());
    waiting.insert(waiting.end(), records.begin(), records.end());
    // With 4990 waiting and 20 new the list is 5010 long, and the first 10 are dropped. A batch
    // larger than the limit loses its own oldest records too.
    if (waiting.size() > kMaxWaiting) waiting.erase(waiting.begin(), waiting.end() - kMaxWaiting);
    values.insert_or_assign(kKey, DefaultsValue(core::Json(waiting).dump()));
  });
}

bool NativeLogRecords::append(const std::vector<core::Json>& records, const std::string& suite) {
  try {
    store(records, suite);
    return true;
  } catch (const std::exception& e) {
    log(LogLevel::error, "platform.native_logs", std::string("Native log records not stored: ") + e.what());
    return false;
  }
}

// Works byte by byte on UTF-8: "ESC[31mred ESC[0m" comes out as "red ". A sequence with no end
// swallows the rest of the text.
std::string NativeLogRecords::printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B) {
      // An escape sequence goes whole: CSI ("ESC [" ... a final byte), OSC ("ESC ]" ... BEL or
      // "ESC \\"), or ESC and one character.
      if (i + 1 < text.size() && text[i + 1] == '[') {
        // The scan stops on the final byte, and the outer loop's increment then steps over it.
        i += 2;
        while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E)) ++i;
      } else if (i + 1 < text.size() && text[i + 1] == ']') {
        i += 2;
        while (i < text.size() && text[i] != '\a' && !(text[i] == 0x1B && i + 1 < text.size() && text[i + 1] == '\\')) ++i;
        // When the sequence ends in ESC and a backslash, this moves on to the backslash; a BEL
        // needs no extra step.
        if (i < text.size() && text[i] == 0x1B) ++i;
      } else {
        ++i;
      }
      continue;
    }
    // `c` is unsigned, so the bytes of multi-byte characters, 0x80 and up, pass this test.
    // Carriage returns are dropped.
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) continue;
    // The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
    // turn the rest of a line around on a terminal or in the viewer.
    if (c == 0xE2 && i + 2 < text.size()) {
      const unsigned char b = static_cast<unsigned char>(text[i + 1]),
                          n = static_cast<unsigned char>(text[i + 2]);
      if ((b == 0x80 && n >= 0xAA && n <= 0xAE) || (b == 0x81 && n >= 0xA6 && n <= 0xA9)) {
        // Two here and one from the loop skip all three bytes: U+202E, for example, is E2 80 AE.
        i += 2;
        continue;
      }
    }
    // The C1 controls, U+0080 to U+009F, are two bytes in UTF-8.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      // C2 85 goes, while C2 A0, the no-break space, lies past the range and is kept.
      ++i;
      continue;
    }
    out += char(c);
  }
  return out;
}

core::Json NativeLogRecords::record(std::string message, std::string category, std::string level) {
  core::Json r = core::Json::object();
  r["message"] = printable(message);
  r["category"] = printable(category);
  r["level"] = std::move(level);
  r["timestamp"] = core::DateTime::now().toUtc().toIso8601String();
  return r;
}

}  // namespace platform
