/*
 * Keeps views by unique name and checks what each view's usage text offers against the choices it
 * lists for drawing. `offeredChoices` splits the text into words and reads options with their
 * values from them; `undrawnOffers` looks each one up in the view's `choices` and returns those
 * without a match. In both, a choice with no values stands for a bare flag.
 */
#include "ui/raster/render_registry.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <string_view>

#include "core/ascii.h"

namespace ui::raster {

// Both ends are included, so 1 to 4 gives "1", "2", "3" and "4". A last below the first leaves no
// values, which the other methods read as a flag.
ViewChoice ViewChoice::range(std::string option, int first, int last) {
  ViewChoice c{std::move(option), {}};
  for (int n = first; n <= last; ++n) c.values.push_back(std::to_string(n));
  return c;
}

// Choices are varied one at a time, never combined: `--tab` with 1 and 2 plus a flag `--dark`
// gives three variants.
std::vector<std::vector<std::string>> RenderableView::choiceVariants() const {
  std::vector<std::vector<std::string>> out;
  for (const auto& c : choices) {
    if (c.values.empty()) out.push_back({c.option});
    for (const auto& v : c.values) out.push_back({c.option, v});
  }
  return out;
}

namespace {

// A range within a word or a bracket: "1-4", "1..9", "0 to 8" (not "150-point" nor a date).
const std::regex& rangePattern() {
  // The number must end at a space, closing punctuation or the end of the text, which is why the
  // first two parts of "2024-01-02" don't pass as a range.
  static const std::regex r(R"((?:^|[\s(,])(\d+)(?:-|\.\.| to )(\d+)(?=$|[\s),:;]))");
  return r;
}

void addRange(std::vector<std::string>& values, const std::smatch& m) {
  const int first = std::stoi(m[1].str()), last = std::stoi(m[2].str());
  // A listing's range is short; a wider one is a free number.
  if (last < first || last - first > 50) return;
  for (int n = first; n <= last; ++n) values.push_back(std::to_string(n));
}

}  // namespace

std::vector<ViewChoice> offeredChoices(const std::string& usage) {
  std::vector<std::string> words;
  for (size_t i = 0; i < usage.size();) {
    while (i < usage.size() && std::isspace(static_cast<unsigned char>(usage[i]))) ++i;
    size_t j = i;
    while (j < usage.size() && !std::isspace(static_cast<unsigned char>(usage[j]))) ++j;
    // Empty words are never stored, so the calls to `front()` below always have a character to
    // read.
    if (j > i) words.push_back(usage.substr(i, j - i));
    i = j;
  }
  // The words of a bracket from words[k] (which opens it) to the one that closes it, joined.
  auto bracket = [&words](size_t& k) {
    std::string text;
    int depth = 0;
    for (; k < words.size(); ++k) {
      // Depth is counted across words, so nested brackets stay together. `k` ends past the closing
      // word, or at the end of the words if the bracket never closes.
      for (char c : words[k]) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      text += (text.empty() ? "" : " ") + words[k];
      if (depth <= 0) {
        ++k;
        break;
      }
    }
    return text;
  };
  std::vector<ViewChoice> out;
  for (size_t k = 0; k < words.size();) {
    const std::string& w = words[k];
    // A bracket's words describe; an option named there is another's ("(the host's --at-ms N)").
    if (w.front() == '(') {
      bracket(k);
      continue;
    }
    // Only the option itself is passed over; a value after it is dropped on the next turn, as it
    // doesn't start with "--".
    if (w.size() < 3 || w.rfind("--", 0) != 0 || w == "--rtl" || w == "--lang" || w == "--at-ms" || w == "--advance") {
      ++k;
      continue;
    }
    const std::string next = k + 1 < words.size() ? words[k + 1] : "";
    // With nothing, another option or a bracket after it, the option takes no value. The bracket
    // is left for the next turn to skip.
    if (next.empty() || next.rfind("--", 0) == 0 || next.front() == '(') {
      out.push_back(ViewChoice::flag(w));
      ++k;
      continue;
    }
    std::optional<std::vector<std::string>> values;
    std::smatch m;
    if (next.find('|') != std::string::npos) {
      values.emplace();
      std::string_view list = next;
      while (!list.empty() && std::ispunct(static_cast<unsigned char>(list.back()))) list.remove_suffix(1);
      for (std::string_view value : core::splitText(list, '|'))
        if (!value.empty()) values->emplace_back(value);
    } else if (std::regex_match(next, m, rangePattern())) {
      values.emplace();
      addRange(*values, m);
    }
    // `w` still names the option after this step, since it refers to the word itself and `words`
    // doesn't change.
    k += 2;
    if (k < words.size() && words[k].front() == '(') {
      const std::string text = bracket(k);
      // Drops the first and last characters. From "(1-4)," this leaves "1-4)", which the range
      // pattern still accepts.
      const std::string inner = text.substr(1, text.size() - 2);
      if (std::regex_search(inner, m, rangePattern())) {
        if (!values) values.emplace();
        // A range in the bracket adds to values already read from the word before it; "--page N
        // (1-3)" gets all its values here.
        addRange(*values, m);
      } else if (!values) {
        // "(a, b, …)": two or more single words, an ellipsis aside.
        std::vector<std::string> items;
        bool single = true;
        for (std::string_view piece : core::splitText(inner, ',')) {
          const std::string item = core::trimmed(piece);
          if (item != "\u2026" && item != "...") {
            single = single && !item.empty() && item.find(' ') == std::string::npos;
            items.push_back(item);
          }
        }
        // A single item or one of several words is taken as prose, so "(light, dark, …)" gives two
        // values and "(in pixels)" none.
        if (single && items.size() >= 2) values = items;
      }
    }
    // An option whose value has no known set, such as "--width N", is left out, as there is
    // nothing to compare.
    if (values) out.push_back({w, *values});
  }
  return out;
}

std::vector<std::string> RenderableView::undrawnOffers() const {
  std::vector<std::string> out;
  for (const ViewChoice& offer : offeredChoices(optionsUsage)) {
    // An empty value matches only a flag. Values may be spread over several choices of the same
    // option; with 1 and 2 drawn out of "--tab 1-3", the result is "--tab 3".
    auto drawn = [&](const std::string& value) {
      return std::any_of(choices.begin(), choices.end(), [&](const ViewChoice& c) {
        return c.option == offer.option &&
               (value.empty() ? c.values.empty() : std::find(c.values.begin(), c.values.end(), value) != c.values.end());
      });
    };
    if (offer.values.empty() && !drawn("")) out.push_back(offer.option);
    for (const auto& v : offer.values) {
      if (!drawn(v)) out.push_back(offer.option + " " + v);
    }
  }
  return out;
}

// A view with a known name replaces the old one in its place, which keeps names unique for `find`
// and `setChoices`.
void RenderRegistry::add(RenderableView view) {
  for (auto& v : views_) {
    if (v.name == view.name) {
      v = std::move(view);
      return;
    }
  }
  views_.push_back(std::move(view));
}

// The pointer reaches into the registry's own storage, so don't rely on it across a later `add`.
const RenderableView* RenderRegistry::find(const std::string& name) const {
  for (const auto& v : views_) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

// Replaces the whole list rather than adding to it; an unknown name changes nothing and gives
// false.
bool RenderRegistry::setChoices(const std::string& name, std::vector<ViewChoice> choices) {
  for (auto& v : views_) {
    if (v.name == name) {
      v.choices = std::move(choices);
      return true;
    }
  }
  return false;
}

std::vector<const RenderableView*> RenderRegistry::all() const {
  std::vector<const RenderableView*> out;
  for (const auto& v : views_) out.push_back(&v);
  // Only the pointers are sorted. As names are unique, the order doesn't depend on the order of
  // registration.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

}  // namespace ui::raster
