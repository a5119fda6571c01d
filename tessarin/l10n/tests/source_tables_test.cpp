// The checker of the source tables, run as the build runs it: on the app's own tables, and on
// small tables seeded with one fault each.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A status of -1 means there is no exit code: the checker could not be started or did not exit
// normally. It matches neither 0 nor 1, so the tests that compare the status fail.
struct Checked {
  int status = -1;
  std::string output;
};

// Each path is put in single quotes so that the shell keeps one with spaces as a single argument.
Checked check(const std::vector<fs::path>& dirs) {
  std::string cmd = std::string("'") + ZANDREL_PYTHON + "' '" + ZANDREL_CATALOGUE_TOOL + "' check";
  for (const auto& d : dirs) cmd += " '" + d.string() + "'";
  // Errors are merged into standard output because popen reads only that one stream, and the tests
  // search the messages.
  cmd += " 2>&1";
  Checked r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // pclose waits for the checker to end and returns a wait status, not the exit code; the code can
  // be taken from it only after a normal exit.
  int s = pclose(p);
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}
// Naming the vector type selects the overload above; passing dir on as it is would call this
// function again.
Checked check(const fs::path& dir) { return check(std::vector<fs::path>{dir}); }

// The part of a several-directory run that reports on `dir`.
std::string sectionOf(const std::string& output, const fs::path& dir) {
  // The line end belongs to the heading searched for. Without it, the heading of case1 would also
  // match that of case10 and the wrong section could be returned.
  std::string head = "== " + dir.string() + "\n";
  size_t start = output.find(head);
  // An empty section makes the caller's searches fail, so a directory the checker did not report
  // on counts as a failure.
  if (start == std::string::npos) return {};
  start += head.size();
  // The section runs to the next heading or, for the last directory, to the end of the output. The
  // + 1 keeps the line end that closes its last line.
  size_t end = output.find("\n== ", start);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// Gives each test a temporary directory of its own, so tables written by one test are not seen by
// another. The checker reads whole directories, and a leftover table would change its result.
class SourceTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment variable moves the temporary directories elsewhere; without it the system's
    // own place is used.
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    fs::path root = base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(root);
    // mkdtemp replaces the six X in place, so it needs a writable string ending in them.
    // Afterwards pattern holds the real name, which is why dir_ is set only then.
    std::string pattern = (root / "l10n-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there instead of throwing, so a failed
    // clean-up does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // One table of the given digit rule with the given entries (JSON members).
  void table(const std::string& name, const std::string& rule, const std::string& entries) {
    table(dir_, name, rule, entries);
  }
  void table(const fs::path& dir, const std::string& name, const std::string& rule,
             const std::string& entries) {
    // The entries are pasted in unchanged, so the caller writes the commas between them and can
    // seed any fault. The temporary stream is closed at the end of the statement, which puts the
    // file on disk before the checker runs.
    std::ofstream(dir / (name + ".json"))
        << "{\"title\": \"t\", \"digitRule\": \"" << rule << "\", \"entries\": {" << entries << "}}";
  }
  fs::path dir_;
};

// The members of one complete entry, without its braces. Each language has a different text, so
// none is taken for an untranslated copy of the English one.
const char* const kAll =
    R"("ar": "a", "de": "d", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t")";

TEST_F(SourceTables, TheAppsTablesPassWithEveryTextInEveryLanguage) {
  Checked r = check(ZANDREL_CATALOGUE_SOURCE);
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* lang : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
    // The two spaces and the colon pick out the language's summary line, not some other place
    // where the two letters occur.
    size_t at = r.output.find(std::string("  ") + lang + ": ");
    ASSERT_NE(at, std::string::npos) << r.output;
    std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    // The space before 0 matters: without it, "10 missing" would pass as well.
    EXPECT_NE(line.find(" 0 missing"), std::string::npos) << line;
  }
  // Looked for apart from the exit status, so an error that is printed but does not change the
  // status still fails the test.
  EXPECT_EQ(r.output.find("error"), std::string::npos) << r.output;
}

TEST_F(SourceTables, SeededFaultsAreRejected) {
  // The field what only names the case when it fails, and message is a part of the line the
  // checker must print. Where an entry has other gaps, they are listed as missing, so that the
  // seeded fault is the one looked for.
  struct Case {
    const char* what;
    const char* rule;
    std::string entries;
    const char* message;
  } cases[] = {
      {"a language neither given nor listed as missing", "listed",
       R"("k": {"ar": "a", "de": "d", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n"})",
       "[tr]: no text and not listed as missing"},
      {"a placeholder of no parameter", "listed",
       R"("k": {"params": ["city: text"], "ar": "a {city}", "de": "d {city}", "en": "e {town}", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"})",
       "[en]: stray placeholder {town}"},
      {"a positional placeholder beyond the parameters", "listed",
       R"("k": {"params": ["city: text"], "en": "e {2}", "missing": "ar de es fr it nl tr"})",
       "stray placeholder {2}"},
      {"Arabic-Indic digits in a fixed text", "fixed-text",
       R"("k": {"ar": "٣ أو 3 دقائق", "en": "3 minutes", "missing": "de es fr it nl tr"})",
       "Arabic-Indic digits"},
      {"western digits in a fixed Arabic text without an override", "fixed-text",
       R"("k": {"ar": "3 دقائق", "en": "3 minutes", "missing": "de es fr it nl tr"})",
       "without an Arabic-digit override"},
      {"an override of a text without digits", "fixed-text",
       R"("k": {"digits": true, "ar": "دقائق {n}", "params": ["n: integer"], "en": "{n} minutes", "missing": "de es fr it nl tr"})",
       "an Arabic-digit override of a text without digits"},
      {"an override of a text without digits, in the first share", "listed",
       R"("k": {"digits": true, "ar": "دقائق", "en": "minutes", "missing": "de es fr it nl tr"})",
       "an Arabic-digit override of a text without digits"},
      {"a plural without other", "listed",
       R"("k": {"params": ["n: count"], "en": {"plural": {"n": {"one": "one"}}}, "missing": "ar de es fr it nl tr"})",
       "without \"other\""},
      {"a select without other", "listed",
       R"("k": {"params": ["d: choice"], "en": {"select": {"d": {"today": "x"}}}, "missing": "ar de es fr it nl tr"})",
       "without \"other\""},
      {"a choice shown as text", "listed",
       R"("k": {"params": ["d: choice"], "en": "on {d}", "missing": "ar de es fr it nl tr"})",
       "shown as text"},
      {"a decimal text", "listed",
       R"("k": {"params": ["d: text"], "en": "{d:decimal}", "missing": "ar de es fr it nl tr"})",
       "decimal format of the text"},
      {"isolate marks outside Arabic", "listed",
       R"("k": {"params": ["c: text"], "en": "in )"
       "\u2068{c}\u2069"
       R"(", "missing": "ar de es fr it nl tr"})",
       "isolate marks outside Arabic"},
      {"unbalanced isolates", "listed",
       R"("k": {"params": ["c: text"], "ar": "في )"
       "\u2068{c}"
       R"(", "en": "in {c}", "missing": "de es fr it nl tr"})",
       "unbalanced isolate marks"},
      {"a stray brace", "listed", R"("k": {"en": "a { b", "missing": "ar de es fr it nl tr"})",
       "stray brace"},
      {"an entry the same in all languages with a translation", "listed",
       R"("k": {"same": true, "en": "Zandrel", "de": "Zandrel"})", "English text only"},
      {"a text also listed as missing", "listed",
       R"("k": {"en": "e", "de": "d", "missing": "ar de es fr it nl tr"})", "also listed as missing"},
      {"an unknown field", "listed", R"("k": {"en": "e", "missing": "ar de es fr it nl tr", "colour": 1})",
       "unknown fields colour"},
      {"a key spelled as no member can be", "listed",
       R"("Fajr": {"en": "e", "missing": "ar de es fr it nl tr"})", "lowerCamelCase"},
      {"a missing Turkish text", "listed",
       R"("k": {"ar": "a", "de": "d", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n", "missing": "tr"})",
       "k [tr]: missing text"},
      {"an untranslated German text", "listed",
       R"("k": {"ar": "a", "de": "Prayer", "en": "Prayer", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"})",
       "k [de]: the English text, untranslated"},
      {"a stray {2} in German", "listed",
       R"("k": {"params": ["city: text"], "ar": "a {1}", "de": "d {2}", "en": "e {1}", "es": "s {1}", "fr": "f {1}", "it": "i {1}", "nl": "n {1}", "tr": "t {1}"})",
       "k [de]: stray placeholder {2}"},
      {"a fixed Arabic digit outside the override list", "fixed-text",
       R"("k": {"ar": "بعد 5 دقائق", "de": "d", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"})",
       "without an Arabic-digit override"},
      {"an unclosed U+2068", "listed",
       R"("k": {"params": ["c: text"], "ar": "في )"
       "\u2068{c}"
       R"(", "de": "d {c}", "en": "in {c}", "es": "s {c}", "fr": "f {c}", "it": "i {c}", "nl": "n {c}", "tr": "t {c}"})",
       "unbalanced isolate marks"},
      {"an extra <em>", "listed",
       R"("k": {"ar": "<em>a</em>", "de": "<em>d</em> <em>x</em>", "en": "<em>e</em>", "es": "<em>s</em>", "fr": "<em>f</em>", "it": "<em>i</em>", "nl": "<em>n</em>", "tr": "<em>t</em>"})",
       "k [de]: 2 \"<em>\" where English has 1"},
      {"a line break English does not have", "listed",
       R"("k": {"ar": "a", "de": "d\nd", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"})",
       "1 line breaks where English has 0"},
      {"a plural form the language does not have", "listed",
       R"("k": {"params": ["n: count"], "ar": {"plural": {"n": {"other": "a"}}}, "de": {"plural": {"n": {"few": "d", "other": "d"}}}, "en": {"plural": {"n": {"one": "e", "other": "e"}}}, "es": {"plural": {"n": {"other": "s"}}}, "fr": {"plural": {"n": {"other": "f"}}}, "it": {"plural": {"n": {"other": "i"}}}, "nl": {"plural": {"n": {"other": "n"}}}, "tr": {"plural": {"n": {"other": "t"}}}})",
       "plural forms few are no categories of the language"},
      {"a select case English does not have", "listed",
       R"("k": {"params": ["d: choice"], "ar": {"select": {"d": {"other": "a"}}}, "de": {"select": {"d": {"morgen": "d", "other": "d"}}}, "en": {"select": {"d": {"today": "e", "other": "e"}}}, "es": {"select": {"d": {"other": "s"}}}, "fr": {"select": {"d": {"other": "f"}}}, "it": {"select": {"d": {"other": "i"}}}, "nl": {"select": {"d": {"other": "n"}}}, "tr": {"select": {"d": {"other": "t"}}}})",
       "select cases morgen, other where English has other, today"},
      {"a link written into the text", "listed",
       R"("k": {"ar": "a", "de": "d https://example.org", "en": "e", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"})",
       "a link written into the text"},
      {"a link of no setting", "listed",
       R"("k": {"ar": "a {@nowhere}", "de": "d {@nowhere}", "en": "e {@nowhere}", "es": "s {@nowhere}", "fr": "f {@nowhere}", "it": "i {@nowhere}", "nl": "n {@nowhere}", "tr": "t {@nowhere}"})",
       "unresolved link {@nowhere}"},
  };
  // One run of the checker for all of them (it starts slowly), one directory per case.
  std::vector<fs::path> dirs;
  // The number in the directory name ties a case to its section of the output, and the directories
  // stay in the order of the cases. Each holds a single table, so the key k can be used in all of
  // them without counting as a duplicate.
  for (size_t i = 0; i < std::size(cases); ++i) {
    dirs.push_back(dir_ / ("case" + std::to_string(i)));
    fs::create_directories(dirs.back());
    table(dirs.back(), "t", cases[i].rule, cases[i].entries);
  }
  Checked r = check(dirs);
  // The one status covers the whole run and would be 1 even if a single fault were found. That
  // each case is rejected is shown only by the searches in its own section below.
  EXPECT_EQ(r.status, 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string section = sectionOf(r.output, dirs[i]);
    // Both the error mark and the message are required, so a case passes neither on a mere warning
    // nor on an error of another kind.
    EXPECT_NE(section.find("error: "), std::string::npos) << cases[i].what << "\n" << section;
    EXPECT_NE(section.find(cases[i].message), std::string::npos) << cases[i].what << "\n" << section;
  }
}

TEST_F(SourceTables, AHadithKeptInEnglishAndWordsMarkedAsEnglishPass) {
  // The tables get a directory below dir_ because the list of exceptions stands beside the source
  // directory, not in it. Only source is given to the checker.
  fs::path source = dir_ / "source";
  fs::create_directories(source);
  // The German hadith is the same as the English and would otherwise be reported as untranslated.
  // The entry name is excused in another way, by asEnglish in the table itself; Turkish has its
  // own word there and is not listed.
  std::ofstream(dir_ / "kept_in_english.json")
      << R"({"kept": [{"key": "hadith", "language": "de", "kind": "hadith"}]})";
  table(source, "t", "listed",
        R"("hadith": {"ar": "a", "de": "The two rak'ahs", "en": "The two rak'ahs", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t"},
           "name": {"ar": "a", "de": "Fajr", "en": "Fajr", "es": "Fajr", "fr": "Fajr", "it": "Fajr", "nl": "Fajr", "tr": "İmsak", "asEnglish": "de es fr it nl"})");
  Checked r = check(source);
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(SourceTables, TheReviewTablesAreWrittenForEveryLanguage) {
  // scripts/l10n-review writes them into build/ from the tables as they stand.
  std::string cmd = std::string("'") + ZANDREL_PYTHON + "' '" + ZANDREL_CATALOGUE_TOOL + "' review '" +
                    ZANDREL_CATALOGUE_SOURCE + "' '" + dir_.string() + "' 2>&1";
  // Without a successful run there are no files to read, so the test stops here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* lang : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
    std::string name = std::string(lang) + ".md";
    std::ifstream fresh(dir_ / name);
    // A file that was not written reads as an empty string, so the search below reports it like
    // one without a table.
    std::string a((std::istreambuf_iterator<char>(fresh)), {});
    EXPECT_NE(a.find("| "), std::string::npos) << name << " holds no table";
  }
}

TEST_F(SourceTables, AKeyInTwoTablesAndAnUnreadableTableAreRejected) {
  // Both tables are valid on their own; the only fault is that they share the key k.
  table("a", "listed", std::string(R"("k": {)") + kAll + "}");
  table("b", "listed", std::string(R"("k": {)") + kAll + "}");
  Checked r = check(dir_);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("b.json: k: also in a.json"), std::string::npos) << r.output;
  // The same member twice in one object. Many JSON readers, Python's among them, quietly keep the
  // last value, so the checker has to look for this itself.
  std::ofstream(dir_ / "c.json") << "{\"entries\": {\"k\": 1, \"k\": 2}}";
  r = check(dir_);
  EXPECT_EQ(r.status, 1);
  // The tables a and b are still in the directory and already give status 1, so only this message
  // proves that the third table was rejected too.
  EXPECT_NE(r.output.find("duplicate member"), std::string::npos) << r.output;
}

TEST_F(SourceTables, TheExceptionsAndTheFirstSharesWesternFiguresAreAccepted) {
  // A share message keeps its western digits; a text of the first share keeps its fixed figures.
  const std::string rest = R"("de": "d", "es": "s", "fr": "f", "it": "i", "nl": "n", "tr": "t")";
  table("second", "fixed-text",
        R"("shareModalMessage": {"westernDigits": true, "ar": "أكثر من 1,000,000 مسلم", "en": "1,000,000+ Muslims", )" + rest +
            R"(}, "mithlOne": {"digits": true, "ar": "المثل 1", "en": "1 Mithl", )" + rest +
            R"(}, "plain": {"params": ["n: integer"], "ar": "\u2068{n}\u2069 دقيقة", "en": "{n} minutes", "de": "{n} d", "es": "{n} s", "fr": "{n} f", "it": "{n} i", "nl": "{n} n", "tr": "{n} t"})");
  // Under this rule the 5 in the Arabic share message needs no mark. The other two entries show
  // accepted forms: a plural where English has "one" and the other languages only "other", and a
  // select set inside a message, with its parameter given by number.
  table("first", "listed",
        R"("masjidShareMessage": {"params": ["mosque: text"], "ar": "\u2068{mosque}\u2069 5⭐️", "en": "{mosque} 5⭐️", "de": "{mosque} d", "es": "{mosque} s", "fr": "{mosque} f", "it": "{mosque} i", "nl": "{mosque} n", "tr": "{mosque} t"},
           "counted": {"params": ["n: count"], "ar": {"plural": {"n": {"other": "a"}}}, "en": {"plural": {"n": {"one": "{n} app", "other": "{n:decimal} apps"}}}, "de": {"plural": {"n": {"other": "d"}}}, "es": {"plural": {"n": {"other": "s"}}}, "fr": {"plural": {"n": {"other": "f"}}}, "it": {"plural": {"n": {"other": "i"}}}, "nl": {"plural": {"n": {"other": "n"}}}, "tr": {"plural": {"n": {"other": "t"}}}},
           "picked": {"params": ["d: choice", "w: text"], "ar": {"select": {"d": {"other": "a"}}}, "en": {"message": "said {d:select}", "select": {"1": {"today": "today", "other": "on {w}"}}}, "de": {"select": {"d": {"other": "d"}}}, "es": {"select": {"d": {"other": "s"}}}, "fr": {"select": {"d": {"other": "f"}}}, "it": {"select": {"d": {"other": "i"}}}, "nl": {"select": {"d": {"other": "n"}}}, "tr": {"select": {"d": {"other": "t"}}}})");
  Checked r = check(dir_);
  EXPECT_EQ(r.status, 0) << r.output;
  // Three keys from each table make 6, which shows that both files were read and no entry was
  // dropped.
  EXPECT_NE(r.output.find("6 keys"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("de: 6 entered, 0 missing"), std::string::npos) << r.output;
}

}  // namespace
