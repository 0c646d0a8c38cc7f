/*
 * Splits marked-up text into runs of one style and converts UTF-8 text to upper case. The parser
 * walks the bytes once, adjusting its bold depth and colour stack at tags it accepts and appending
 * everything else to the current run. Case conversion decodes one code point at a time, maps it
 * and encodes it again. Malformed bytes and unknown tags are kept as text, so no input is refused.
 */
#include "platform/ui/rich_text.h"

#include <cctype>

namespace engine {

// `i` must be inside `s`. A stray continuation byte, a sequence cut off by the end or one with a
// wrong following byte counts as length 1, so callers move on by at least one byte.
size_t Utf8Length(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

uint32_t DecodeUtf8(std::string_view s, size_t i, size_t* length) {
  size_t n = Utf8Length(s, i);
  if (length) *length = n;
  auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c < 0x80 ? c : 0xFFFD;
  // The shifted mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for
  // three, 0x07 for four. Bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Covers ASCII, Latin letters and Cyrillic; other code points come back unchanged. 0xF7 is the
// division sign sitting among the letters, and 0xFF has its capital outside its own block.
uint32_t UpperOf(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if (c == 0x17F) return 'S';
  // Latin Extended-A: upper/lower pairs, even-upper and odd-upper stretches.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c % 2 == 1) ? c - 1 : c;
  // Here capitals are odd, so 0x13A becomes 0x139, the opposite parity to the stretches above.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  // Cyrillic.
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c % 2 == 1) ? c - 1 : c;
  if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
  if (c == 0x4CF) return 0x4C0;
  return c;
}

std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    std::string_view name;
    uint32_t rgb;
  };
  // Names must match exactly, including lower case; a miss makes the tag fail and stay visible.
  static constexpr Named kNames[] = {{"red", 0xFF0000},    {"green", 0x008000}, {"blue", 0x0000FF},
                                     {"yellow", 0xFFFF00}, {"white", 0xFFFFFF}, {"black", 0x000000},
                                     {"orange", 0xFFA500}, {"purple", 0x800080}};
  for (const Named& n : kNames)
    if (n.name == name) return Color::Hex(n.rgb);
  return std::nullopt;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.empty()) return std::nullopt;
  if (v[0] != '#') return NamedColor(v);
  v.remove_prefix(1);
  // The length check also guarantees that the loop below finds its digits in pairs. Six digits
  // leave alpha at 255; in #FF000080 the last pair sets it to 128.
  if (v.size() != 6 && v.size() != 8) return std::nullopt;
  uint32_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < v.size(); i += 2) {
    int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = static_cast<uint32_t>(hi * 16 + lo);
  }
  return Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

// Good for one Run, which moves the collected runs out. Bold is a depth and colours are a stack,
// independent of each other, so tags may close in a different order from the one they opened in.
class RichParser {
 public:
  RichParser(std::string_view text, TextStyle base) : text_(text), base_(base) {}

  std::vector<TextRun> Run() {
    size_t i = 0;
    while (i < text_.size()) {
      if (text_[i] == '<') {
        size_t close = text_.find('>', i);
        // A rejected tag emits just its '<' and scanning resumes at the next byte. In "1 < 2
        // <b>x</b>" the first attempt, " 2 <b", fails, and the real tag is still found afterwards.
        if (close != std::string_view::npos && Tag(text_.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Going byte by byte does not split a multi-byte character between runs, because style
      // changes only at tags and '<' cannot occur inside a valid sequence.
      Emit(text_.substr(i, 1));
      ++i;
    }
    return std::move(runs_);
  }

 private:
  TextStyle Current() const {
    TextStyle s = base_;
    // Tags can add bold but not remove it from a bold base style.
    if (bold_ > 0) s.bold = true;
    if (!colors_.empty()) s.color = colors_.back();
    return s;
  }

  void Emit(std::string_view piece) {
    TextStyle s = Current();
    // Runs open when text arrives, so an empty tag pair leaves none behind and text of equal style
    // joins the previous run.
    if (runs_.empty() || !(runs_.back().style == s)) runs_.push_back({"", s});
    runs_.back().text += piece;
  }

  // True means the tag was consumed. A closing tag with nothing open returns false and is shown as
  // text.
  bool Tag(std::string_view tag) {
    if (tag == "b") return ++bold_, true;
    if (tag == "/b") return bold_ > 0 ? (--bold_, true) : false;
    if (tag == "/color") return colors_.empty() ? false : (colors_.pop_back(), true);
    if (tag.substr(0, 6) == "color=") {
      std::optional<Color> c = ParseColor(tag.substr(6));
      if (!c) return false;
      colors_.push_back(*c);
      return true;
    }
    return false;
  }

  std::string_view text_;
  TextStyle base_;
  int bold_ = 0;
  std::vector<Color> colors_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::string ToUpperUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    uint32_t cp = DecodeUtf8(text, i, &n);
    // The length tells a bad byte from a genuine U+FFFD, which takes three bytes.
    if (cp == 0xFFFD && n == 1)
      out += text[i];  // keep stray bytes as they were
    else if (cp == 0xDF)
      out += "SS";  // German sharp s
    else
      AppendUtf8(out, UpperOf(cp));
    i += n;
  }
  return out;
}

std::vector<TextRun> ParseRichText(std::string_view text, bool rich, TextStyle base) {
  // Without markup the whole text is one run; empty text gives no runs in either mode.
  if (!rich) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{std::string(text), base}};
  return RichParser(text, base).Run();
}

}  // namespace engine
