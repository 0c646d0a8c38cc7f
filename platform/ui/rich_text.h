#pragma once
// Rich text: `<b>…</b>` and `<color=#RRGGBB>…</color>` (also #RRGGBBAA and a
// few names: red, green, blue, yellow, white, black, orange, purple) split a
// label's text into styled runs. Tags nest; an open tag runs to the end; a
// tag that is not one of these, or a closing tag with nothing open, is shown
// as written so broken content stays visible.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct TextStyle {
  bool bold = false;
  std::optional<Color> color;  // none: the label's colour
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;  // UTF-8
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

// With `rich` false the whole text is one plain run. Adjacent runs of the same style are merged.
std::vector<TextRun> ParseRichText(std::string_view text, bool rich, TextStyle base = {});

// Upper case for the letters of the game's languages (Latin with accents, Cyrillic).
std::string ToUpperUtf8(std::string_view text);

// UTF-8 helpers: the byte length of the code point starting at `text[i]`, and decoding.
size_t Utf8Length(std::string_view text, size_t i);
uint32_t DecodeUtf8(std::string_view text, size_t i, size_t* length = nullptr);
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace engine
