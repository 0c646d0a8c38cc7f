// Checks the shipped text tables themselves: shape, codes, and that the fonts
// the game draws them with have every character (a missing glyph shows as an
// empty box, which a child cannot read past).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "services/texts/csv_table.h"

namespace cloudhop {
namespace {

// `header` is the exact first line the file must have, and Columns also derives the list of
// languages from it.
struct TableFile {
  const char* name;
  const char* header;
};

const TableFile kTables[] = {
    {"Texts.csv", "Code,EN,ES,FR,PT,IT,RU,DE,LAT"},
    {"TextsParental.csv", "Code,EN,ES,FR,PT,IT,RU,DE"},
};

// Binary mode keeps "\r" and every other byte as stored. A file that cannot be opened gives an
// empty string, which Load reports.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A missing file is a non-fatal failure: the empty text is still returned and the caller goes on
// with no rows. The name is appended directly, so CLOUDHOP_TEXTS_DIR must end in a separator.
std::string Load(const TableFile& table) {
  const std::string text = ReadFile(std::string(CLOUDHOP_TEXTS_DIR) + table.name);
  EXPECT_FALSE(text.empty()) << table.name << " is missing or empty";
  return text;
}

// Index 0 is "Code", so the languages start at index 1.
std::vector<std::string> Columns(const TableFile& table) {
  std::vector<std::string> columns;
  std::stringstream header(table.header);
  for (std::string name; std::getline(header, name, ',');) columns.push_back(name);
  return columns;
}

// "MATCH3" passes, while "3MATCH", "Match" and the empty string fail. The first character must be
// a letter; digits and underscores may follow.
bool IsCodeName(const std::string& code) {
  if (code.empty() || code[0] < 'A' || code[0] > 'Z') return false;
  for (char c : code) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Any markup other than "<br>" would show as raw text on the label.
bool MarkupIsOnlyLineBreaks(std::string text) {
  // Only the lower-case tag is removed, so a "<BR>" in a table fails this check although
  // Texts::FormatText would accept it.
  for (size_t at; (at = text.find("<br>")) != std::string::npos;) text.erase(at, 4);
  return text.find_first_of("<>") == std::string::npos;
}

std::string WithoutLineBreaks(std::string text) {
  // A space stands in for the tag so that the fonts are asked for a space and not for "<", "b",
  // "r" and ">", which are not drawn.
  for (size_t at; (at = text.find("<br>")) != std::string::npos;) text.replace(at, 4, " ");
  return text;
}

// Strict UTF-8 (no overlong forms, no surrogates); false on a bad sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  // Characters are appended to `out` without clearing it. On false it still holds those read
  // before the bad sequence.
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the number of bytes that follow: 0xxxxxxx none, 110xxxxx one,
    // 1110xxxx two, 11110xxx three. Anything else, such as a stray continuation byte, gives -1.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // The bytes left include the lead, so there must be more than `extra` of them. This keeps the
    // loop below from reading past a sequence cut off at the end.
    if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;
    // The shifted mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. For "é" (C3 A9), 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length. C0 80 decodes to 0, which is below 0x80, so
    // it is rejected as overlong.
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

TEST(TextTables, EveryRowHasACodeAndATextInEveryLanguage) {
  for (const TableFile& table : kTables) {
    const std::string text = Load(table);
    // Cutting at either "\r" or "\n" accepts both line endings. A file without a line break is
    // compared whole.
    EXPECT_EQ(text.substr(0, text.find_first_of("\r\n")), table.header) << table.name;
    EXPECT_EQ(text.find('\\'), std::string::npos) << table.name << ": the reader deletes backslashes";

    const std::vector<std::string> columns = Columns(table);
    const std::vector<CsvRow> rows = ReadCsv(text);
    EXPECT_FALSE(rows.empty()) << table.name;
    std::set<std::string> codes;
    for (const CsvRow& row : rows) {
      const std::string where = std::string(table.name) + " line " + std::to_string(row.line);
      // A row of the wrong width is reported and skipped, because the checks below index its
      // fields and would add misleading failures.
      if (row.fields.size() != columns.size()) {
        ADD_FAILURE() << where << ": " << row.fields.size() << " fields, not " << columns.size();
        continue;
      }
      const std::string& code = row.fields[0].cell.text;
      EXPECT_TRUE(IsCodeName(code)) << where << ": code [" << code << "]";
      // Texts keeps the first row of a repeated code, so the texts of a second one would never
      // show.
      EXPECT_TRUE(codes.insert(code).second) << where << ": code " << code << " is repeated";
      // The code cell goes through these checks too, as field 0.
      for (const CsvField& field : row.fields) {
        const std::string& cell = field.cell.text;
        EXPECT_FALSE(cell.empty()) << where << " " << field.name << ": empty text";
        EXPECT_EQ(cell.find('"'), std::string::npos) << where << " " << field.name << ": stray quote";
        EXPECT_TRUE(MarkupIsOnlyLineBreaks(cell)) << where << " " << field.name << ": " << cell;
        std::vector<char32_t> decoded;
        EXPECT_TRUE(DecodeUtf8(cell, decoded)) << where << " " << field.name << ": not UTF-8";
      }
    }
  }
}

// The result points into `rows`, so the caller must keep that vector alive and unchanged while
// using it. Null means no row has the code.
const CsvRow* FindCode(const std::vector<CsvRow>& rows, const std::string& code) {
  for (const CsvRow& row : rows) {
    if (!row.fields.empty() && row.fields[0].cell.text == code) return &row;
  }
  return nullptr;
}

TEST(TextTables, LanguagePickerShowsEachLanguageInItsOwnNameEverywhere) {
  const std::vector<CsvRow> rows = ReadCsv(Load(kTables[0]));
  const std::vector<std::string> columns = Columns(kTables[0]);
  std::set<std::string> names;
  // Starts at 1 to pass over "Code". For the ES column the row looked up is "LANG_ES".
  for (size_t c = 1; c < columns.size(); ++c) {
    const CsvRow* row = FindCode(rows, "LANG_" + columns[c]);
    // Stops the test here, since the row is dereferenced below.
    ASSERT_NE(row, nullptr) << "LANG_" << columns[c];
    for (const CsvField& field : row->fields) {
      if (field.name == "Code") continue;
      // Field 1 is the first language column and serves as the reference; a language's name must
      // read the same whichever language the game is in.
      EXPECT_EQ(field.cell.text, row->fields[1].cell.text) << "LANG_" << columns[c] << " in " << field.name;
    }
    names.insert(row->fields[1].cell.text);
  }
  // The set drops duplicates. With eight language columns, eight distinct names are expected.
  EXPECT_EQ(names.size(), columns.size() - 1) << "two languages share a name";
}

TEST(TextTables, EveryMenuGameHasAName) {
  // The menu's game kinds, upper-snake-cased after "MENU_GAME_".
  const char* kinds[] = {"PLANE_OPERATION", "PAINT",  "PAIRS_OF_CARDS", "PUZZLE",        "WOODEN_BLOCKS",
                         "RACING_CARS",     "MAZE",   "FIND_IN_IMAGE",  "MATCH",         "CARRILES",
                         "AIR_HOCKEY",      "MATCH3", "PIANO",          "CUT_THE_FRUITS"};
  const std::vector<CsvRow> rows = ReadCsv(Load(kTables[0]));
  for (const char* kind : kinds) {
    // Only the row's presence is checked here; empty texts are caught by the row test above.
    EXPECT_NE(FindCode(rows, std::string("MENU_GAME_") + kind), nullptr) << kind;
  }
}

// Owns one open TTF_Font. Each object must be gone before TTF_Quit, which holds here because
// ExpectCovered keeps them local and TearDown runs after it.
class Font {
 public:
  explicit Font(const std::string& path) : path_(path), font_(TTF_OpenFont(path.c_str(), 24)) {}
  ~Font() {
    if (font_) TTF_CloseFont(font_);
  }
  // A copy would close the same TTF_Font twice.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool ok() const { return font_ != nullptr; }
  const std::string& path() const { return path_; }
  // Call only when ok() is true, as font_ is handed to SDL_ttf unchecked. The 32-bit call also
  // covers code points above U+FFFF.
  bool Has(char32_t cp) const { return TTF_GlyphIsProvided32(font_, static_cast<Uint32>(cp)) != 0; }

 private:
  std::string path_;
  TTF_Font* font_;
};

class TextFonts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }

  // Every character of the chosen cells must be in every one of the fonts.
  template <typename Pick>
  void ExpectCovered(const std::vector<std::string>& font_paths, Pick pick) {
    for (const std::string& path : font_paths) {
      Font font(path);
      // A font that does not open ends this function, so the fonts after it in the list are not
      // checked in that run.
      ASSERT_TRUE(font.ok()) << path << ": " << TTF_GetError();
      for (const TableFile& table : kTables) {
        for (const CsvRow& row : ReadCsv(Load(table))) {
          const std::string& code = row.fields[0].cell.text;
          // Field 0 is the code, which is not text to draw.
          for (size_t f = 1; f < row.fields.size(); ++f) {
            // `pick` gets the row's code and the column's language name, and decides whether the
            // cell is drawn in these fonts.
            if (!pick(code, row.fields[f].name)) continue;
            std::vector<char32_t> cps;
            ASSERT_TRUE(DecodeUtf8(WithoutLineBreaks(row.fields[f].cell.text), cps)) << code;
            for (char32_t cp : cps) {
              char hex[16];
              // At least four hex digits, as in "U+00E9"; the largest code point, "U+10FFFF", also
              // fits the buffer.
              std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
              EXPECT_TRUE(font.Has(cp)) << table.name << " " << code << " " << row.fields[f].name << ": " << hex
                                        << " is not in " << path;
            }
          }
        }
      }
    }
  }
};

TEST_F(TextFonts, AndikaHasEveryCharacterOfEveryText) {
  const std::string dir = CLOUDHOP_ANDIKA_DIR;
  ExpectCovered({dir + "Andika-Regular.ttf", dir + "Andika-Bold.ttf"},
                [](const std::string&, const std::string&) { return true; });
}

// Titles are drawn in Comfortaa, except in Cyrillic, whose Comfortaa lower
// case looks handwritten and must not teach letter shapes.
TEST_F(TextFonts, ComfortaaHasEveryCharacterOfTheLatinTitles) {
  // A title is known by its code alone: a "_TITLE" ending, or a "MENU_GAME_" or "CHEER_" start.
  // rfind with position 0 tries only the start of the string.
  const auto is_title = [](const std::string& code) {
    const auto ends_with = [&](const std::string& s) {
      // The length test comes first because the subtraction would wrap around for a code shorter
      // than the suffix.
      return code.size() >= s.size() && code.compare(code.size() - s.size(), s.size(), s) == 0;
    };
    return ends_with("_TITLE") || code.rfind("MENU_GAME_", 0) == 0 || code.rfind("CHEER_", 0) == 0;
  };
  const std::string dir = CLOUDHOP_COMFORTAA_DIR;
  ExpectCovered(
      {dir + "Comfortaa-Regular.ttf", dir + "Comfortaa-Bold.ttf"},
      [&](const std::string& code, const std::string& language) { return language != "RU" && is_title(code); });
}

}  // namespace
}  // namespace cloudhop
