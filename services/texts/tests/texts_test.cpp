// The loaded table: how codes, languages and content mistakes read.
#include "services/texts/texts.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace cloudhop {
namespace {

// One question to a table: the text expected for `code` in `language`.
struct Lookup {
  LanguageCode language;
  const char* code;
  const char* expected;
};

// A small table written inline, the lookups made on it and the warning it should cause. `what`
// names the case when a check fails.
struct TableCase {
  const char* what;
  const char* csv;
  std::vector<Lookup> lookups;
  const char* warningPart;  // nullptr: no warning expected
};

TEST(Texts, ContentMistakesReadSafely) {
  // The cases keep three answers apart: a code without a row gives "Key Not Found", a row without
  // a text gives "NoTextFound", and a language without a column gives the EN text. In the
  // short-row case, "A,a" under EN, ES, FR lacks two languages and a single warning names both.
  const TableCase cases[] = {
      {"a code the table lacks shows itself",
       "Code,EN,ES\nA,a,b\n",
       {{LanguageCode::EN, "NOPE", "NOPE Key Not Found"}, {LanguageCode::ES, "A", "b"}},
       nullptr},
      {"an empty text shows NoTextFound",
       "Code,EN,ES\nA,,b\n",
       {{LanguageCode::EN, "A", "NoTextFound"}, {LanguageCode::ES, "A", "b"}},
       nullptr},
      {"numbers are taken as text, exactly as written",
       "Code,EN,ES\nN,007,1.50\n",
       {{LanguageCode::EN, "N", "007"}, {LanguageCode::ES, "N", "1.50"}},
       nullptr},
      {"a repeated code keeps its first row",
       "Code,EN\nA,first\nA,second\n",
       {{LanguageCode::EN, "A", "first"}},
       "code \"A\" appears again"},
      {"a short row has NoTextFound for the languages it lacks",
       "Code,EN,ES,FR\nA,a\nB,b,bb,bbb\n",
       {{LanguageCode::EN, "A", "a"}, {LanguageCode::FR, "A", "NoTextFound"}, {LanguageCode::FR, "B", "bbb"}},
       "\"A\" has no text for ES, FR"},
      {"a short first row does not lose the later languages",
       "Code,EN,ES\nA,a\nB,b,bb\n",
       {{LanguageCode::ES, "B", "bb"}},
       "has no text for ES"},
      {"an unknown language column is skipped, the others stay",
       "Code,EN,XX,ES\nA,a,x,b\n",
       {{LanguageCode::EN, "A", "a"}, {LanguageCode::ES, "A", "b"}},
       "column \"XX\" is not a language"},
      {"a language the table lacks reads its EN texts",
       "Code,EN,ES\nA,a,b\n",
       {{LanguageCode::LAT, "A", "a"}},
       "has no LAT column"},
      {"a quoted comma stays in the text and its quotes go",
       "Code,EN\nA,\"Hold on, please\"\n",
       {{LanguageCode::EN, "A", "Hold on, please"}},
       nullptr},
      {"a header alone gives a table that answers Key Not Found",
       "Code,EN,ES",
       {{LanguageCode::EN, "A", "A Key Not Found"}},
       nullptr},
      {"a table without languages answers Key Not Found",
       "just some words\nA,b\n",
       {{LanguageCode::EN, "A", "A Key Not Found"}, {LanguageCode::RU, "A", "A Key Not Found"}},
       "first column should be \"Code\""},
  };
  for (const TableCase& c : cases) {
    // Capturing starts before the table is built because the constructor logs the content mistakes
    // while it reads.
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    const Texts texts(c.csv);
    for (const Lookup& l : c.lookups)
      EXPECT_EQ(texts.GetText(l.language, l.code), l.expected) << c.what << ": " << l.code;
    // Checked after the lookups, since the missing-column warning comes from GetText and not from
    // the constructor.
    if (c.warningPart) {
      EXPECT_TRUE(log.ContainsPart(c.warningPart)) << c.what;
    } else {
      // Cases without an expected warning must log none, so an empty text or an unknown code stays
      // quiet.
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << c.what;
    }
    // Echo is a global setting, so it is turned back on after each case.
    engine::Log::SetEcho(true);
  }
}

// A default-made table has no language columns, so the lookup gives up before it reaches the EN
// fallback or its warning. The cast relies on the LanguageCode values running from 0 to
// kLanguageCount - 1.
TEST(Texts, EmptyTableIsKeyNotFoundInEveryLanguage) {
  const Texts texts;
  for (int i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(texts.GetText(static_cast<LanguageCode>(i), "TITLE"), "TITLE Key Not Found") << i;
}

TEST(Texts, MissingLanguageWarnsOncePerLanguage) {
  engine::LogCapture log;
  engine::Log::SetEcho(false);
  // TextsParental is used here so that the check below also shows that its own table name reaches
  // the warning.
  const TextsParental texts("Code,EN,ES\nA,a,b\n");
  // Three lookups in a missing language must log once: a label that refreshes often would
  // otherwise fill the log.
  for (int i = 0; i < 3; ++i) texts.GetText(LanguageCode::LAT, "A");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.ContainsPart("TextsParental has no LAT column"));
  engine::Log::SetEcho(true);
}

TEST(Texts, FormatTextTurnsEveryBreakTagIntoALineBreak) {
  // Covers tags at both edges, two in a row, which give two breaks, and the upper-case form. A tag
  // with spaces inside is left as text, and an empty text stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"One<br>Two", "One\r\nTwo"}, {"<br>edge<br>", "\r\nedge\r\n"},     {"UPPER<BR>CASE", "UPPER\r\nCASE"},
      {"a<br><br>b", "a\r\n\r\nb"}, {"no tags < br >", "no tags < br >"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Texts::FormatText(in), out) << in;
}

}  // namespace
}  // namespace cloudhop
