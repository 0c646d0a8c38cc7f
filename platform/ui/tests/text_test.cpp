#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/render/texture.h"
#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::UiScene;

// Every letter 10 units wide (12 in bold); lines 20 apart, 16 high.
struct FixedWidth : TextMeasure {
  float Width(std::string_view text, bool bold) override {
    float letters = 0;
    for (size_t i = 0; i < text.size(); i += Utf8Length(text, i)) ++letters;
    return letters * (bold ? 12.0f : 10.0f);
  }
  float LineHeight() override { return 20; }
  float FontHeight() override { return 16; }
};

std::vector<std::string> LinesOf(const TextBlock& b) {
  std::vector<std::string> out;
  for (const TextLine& l : b.lines) {
    std::string s;
    for (const TextPiece& p : l.pieces) s += p.text;
    out.push_back(s);
  }
  return out;
}

TEST(TextLayout, BreaksLinesAtSpacesNewlinesAndLongWords) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
    bool broke = false;
  };
  const Case cases[] = {
      {"fits", "ab cd", 100, true, {"ab cd"}},
      {"wraps at the space", "abc def", 50, true, {"abc", "def"}},
      {"spaces at a wrap are dropped", "abc   def", 50, true, {"abc", "def"}},
      {"exactly full", "abc de", 60, true, {"abc de"}},
      {"line breaks", "ab\ncd", 100, true, {"ab", "cd"}},
      {"an empty line", "ab\n\ncd", 100, true, {"ab", "", "cd"}},
      {"a paragraph keeps its indent", "  ab", 100, true, {"  ab"}},
      {"a word wider than the line is cut", "abcdefgh", 30, true, {"abc", "def", "gh"}, true},
      {"no wrapping", "abc def ghi", 30, false, {"abc def ghi"}},
      {"letters, not bytes", "ёж ёж", 40, true, {"ёж", "ёж"}},
      {"windows line ends", "ab\r\ncd", 100, true, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedWidth m;
    TextBlock b = LayoutRuns(ParseRichText(c.text, false), {c.width, c.wrap, 1}, m);
    EXPECT_EQ(LinesOf(b), c.lines);
    EXPECT_EQ(b.brokeWords, c.broke);
    for (size_t i = 0; i < b.lines.size(); ++i) EXPECT_FLOAT_EQ(b.lines[i].top, 20.0f * i);
    EXPECT_FLOAT_EQ(b.height, 20.0f * (b.lines.size() - 1) + 16);
  }
}

TEST(TextLayout, StyledPiecesSitSideBySide) {
  FixedWidth m;
  TextBlock b = LayoutRuns(ParseRichText("ab <b>cd</b> e", true), {1000, true, 1.5f}, m);
  ASSERT_EQ(b.lines.size(), 1u);
  const auto& p = b.lines[0].pieces;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].text, "cd");
  EXPECT_TRUE(p[1].style.bold);
  EXPECT_FLOAT_EQ(p[1].x, 30);
  EXPECT_FLOAT_EQ(p[1].width, 24);
  EXPECT_FLOAT_EQ(p[2].x, 54);
  EXPECT_FLOAT_EQ(b.lines[0].width, 74);
  EXPECT_FLOAT_EQ(b.lineHeight, 30) << "line spacing 1.5";
}

TEST(TextLayout, AlignmentAndTruncation) {
  FixedWidth m;
  TextBlock b = LayoutRuns(ParseRichText("aaaa\nbb", false), {1000, true, 1}, m);  // widths 40 and 20, height 36
  struct Case {
    TextAnchor anchor;
    float top, left0, left1;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0, 0},
      {TextAnchor::UpperCenter, 0, 30, 40},
      {TextAnchor::MiddleRight, 32, 60, 80},
      {TextAnchor::LowerCenter, 64, 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    EXPECT_FLOAT_EQ(BlockTop(b, 100, c.anchor), c.top);
    EXPECT_FLOAT_EQ(LineLeft(b.lines[0], 100, c.anchor), c.left0);
    EXPECT_FLOAT_EQ(LineLeft(b.lines[1], 100, c.anchor), c.left1);
  }
  TextBlock five = LayoutRuns(ParseRichText("1\n2\n3\n4\n5", false), {100, true, 1}, m);
  TruncateToHeight(five, 50);
  EXPECT_EQ(LinesOf(five), (std::vector<std::string>{"1", "2"})) << "the third line would end at 56";
  TruncateToHeight(five, 5);
  EXPECT_EQ(LinesOf(five), (std::vector<std::string>{"1"})) << "the first line always stays";
}

TEST(RichText, TagsSplitTheTextIntoStyledRuns) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  TextStyle bold{true, std::nullopt};
  struct Case {
    const char* name;
    std::string text;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"plain", "plain", {{"plain", {}}}},
      {"bold", "a <b>b</b> c", {{"a ", {}}, {"b", bold}, {" c", {}}}},
      {"colour", "<color=#FF0000>red</color>", {{"red", {false, red}}}},
      {"colour with alpha, left open", "<color=#00FF0080>x", {{"x", {false, Color(0, 1, 0, 128 / 255.0f)}}}},
      {"nested", "<b><color=#0000ff>x</color>y</b>z", {{"x", {true, blue}}, {"y", bold}, {"z", {}}}},
      {"a named colour", "<color=red>x</color>", {{"x", {false, red}}}},
      {"an unknown tag stays as written", "<i>x</i>", {{"<i>x</i>", {}}}},
      {"a close with nothing open stays", "</b>x", {{"</b>x", {}}}},
      {"a bad colour stays", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", {}}}},
      {"comparison signs", "1 < 2 > 0", {{"1 < 2 > 0", {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRichText(c.text, true), c.runs);
  }
  EXPECT_EQ(ParseRichText("<b>x</b>", false), (std::vector<TextRun>{{"<b>x</b>", {}}})) << "rich text off";
}

TEST(RichText, UpperCaseCoversTheGamesLanguages) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const Case cases[] = {
      {"hello, world 123!", "HELLO, WORLD 123!"},
      {"¡vamos! ñandú", "¡VAMOS! ÑANDÚ"},
      {"élan garçon où", "ÉLAN GARÇON OÙ"},
      {"coração irmã", "CORAÇÃO IRMÃ"},
      {"perché così", "PERCHÉ COSÌ"},
      {"grüße straße", "GRÜSSE STRASSE"},
      {"ёжик привет", "ЁЖИК ПРИВЕТ"},
      {"łódź ő ž ÿ", "ŁÓDŹ Ő Ž Ÿ"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUpperUtf8(c.lower), c.upper) << c.lower;
}

// Sample sentences of the eight languages (LAT is Latin-American Spanish).
const char* const kSamples[] = {"Let's play together!",
                                "¡Vamos a jugar juntos, niño!",
                                "Jouons ensemble, c'est génial !",
                                "Vamos brincar juntos, coração!",
                                "Giochiamo insieme, è così bello!",
                                "Давай играть вместе! Ёлка, щенок, объятие.",
                                "Lass uns zusammen spielen, Größe!",
                                "¡Juguemos juntos, amigos!"};

TEST(Fonts, BothFamiliesCoverEveryLetterOfTheGame) {
  for (FontFamily family : {FontFamily::Body, FontFamily::Title}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(FontPath(family, bold));
      ASSERT_FALSE(FontPath(family, bold).empty());
      TTF_Font* font = OpenFont(family, bold, 32);
      ASSERT_NE(font, nullptr);
      for (const char* sample : kSamples) {
        // Comfortaa titles are for Latin scripts only.
        if (family == FontFamily::Title && std::string(sample).find("Давай") != std::string::npos) continue;
        std::string_view s = sample;
        for (size_t i = 0; i < s.size();) {
          size_t n = 1;
          uint32_t cp = DecodeUtf8(s, i, &n);
          EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp << " in " << sample;
          i += n;
        }
      }
    }
  }
}

TEST(Fonts, RunsRenderAtTheirPixelSize) {
  for (const char* sample : kSamples) {
    SCOPED_TRACE(sample);
    std::shared_ptr<Texture> t = RenderRun(FontFamily::Body, false, 40, sample);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->height(), TTF_FontHeight(OpenFont(FontFamily::Body, false, 40)));
    FontMeasure m(FontFamily::Body, 40, 1);
    EXPECT_NEAR(t->width(), m.Width(sample, false), 2);
    EXPECT_EQ(RenderRun(FontFamily::Body, false, 40, sample), t) << "cached";
  }
  FontMeasure m(FontFamily::Body, 40, 2);
  EXPECT_GT(m.Width("Bold words", true), m.Width("Bold words", false));
  EXPECT_NEAR(m.FontHeight(), TTF_FontHeight(OpenFont(FontFamily::Body, false, 40)) / 2.0f, 1e-4f)
      << "measures in canvas units at a canvas scale of 2";
}

TEST(TextLabel, SizesInCanvasUnitsOnAnyScreen) {
  float widths[2];
  int index = 0;
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{540, 960}}) {
    UiScene s(screen);
    GameObject* o = s.Box("label", {0, 0, 600, 100});
    Text* t = o->AddComponent<Text>("Давай играть вместе!", TextSettings{.fontSize = 40});
    s.Step();
    widths[index++] = t->preferredWidth();
    EXPECT_NEAR(t->block().fontHeight, 40 * 1.4f, 40 * 0.3f) << "a line is about the font size high";
  }
  EXPECT_NEAR(widths[0], widths[1], widths[0] * 0.05f) << "the same width in canvas units at half the pixels";
}

TEST(TextLabel, CyrillicTitlesUseTheBodyFace) {
  UiScene s;
  const struct {
    const char* text;
    FontFamily font, drawn;
  } cases[] = {
      {"Cloudhop", FontFamily::Title, FontFamily::Title},
      {"Как играть", FontFamily::Title, FontFamily::Body},
      {"Ёжик", FontFamily::Title, FontFamily::Body},
      {"Как играть", FontFamily::Body, FontFamily::Body},
  };
  for (const auto& c : cases) {
    Text* t = s.Box("label", {0, 0, 600, 100})->AddComponent<Text>(c.text, TextSettings{.font = c.font});
    EXPECT_EQ(t->Face(), c.drawn) << c.text;
  }
}

TEST(TextLabel, BestFitShrinksUntilTheTextFits) {
  UiScene s;
  GameObject* box = s.Box("box", {0, 0, 200, 120});
  Text* t = box->AddComponent<Text>("Best fit shrinks long words to fit",
                                    TextSettings{.bestFit = true, .minSize = 10, .maxSize = 90});
  s.Step();
  float used = t->usedFontSize();
  EXPECT_LT(used, 90);
  EXPECT_GE(used, 10);
  EXPECT_LE(t->block().height, 120.5f);
  EXPECT_FALSE(t->block().brokeWords) << "no word is cut at the chosen size";
  FontMeasure oneUp(FontFamily::Body, static_cast<int>(used) + 1, 1);
  TextBlock b = LayoutRuns(ParseRichText(t->text, false), {200, true, 1}, oneUp);
  EXPECT_TRUE(b.height > 120.5f || b.brokeWords || b.width > 200.5f) << "one size up would not fit";
  Text* roomy =
      s.Box("roomy", {0, 0, 1000, 1000})->AddComponent<Text>("Hi", TextSettings{.bestFit = true, .maxSize = 90});
  EXPECT_FLOAT_EQ(roomy->usedFontSize(), 90);
}

TEST(TextLabel, WrappedLabelsStackInAVerticalGroup) {
  UiScene s;
  GameObject* column = s.Box("column", {0, 0, 300, 1000});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandHeight = false;
  v->spacing = 10;
  Text* first = CreateUiObject("first", column, s.engine)
                    ->AddComponent<Text>("A long line that wraps onto more lines", TextSettings{.fontSize = 40});
  Text* second = CreateUiObject("second", column, s.engine)->AddComponent<Text>("Short", TextSettings{.fontSize = 40});
  s.Step();
  EXPECT_GE(first->block().lines.size(), 2u) << "wrapped at the column's width of 300";
  Rect a = UiScene::ScreenRect(&first->gameObject()), b = UiScene::ScreenRect(&second->gameObject());
  EXPECT_NEAR(a.height, first->block().height, 0.5f) << "the label is as tall as its lines";
  EXPECT_NEAR(a.y - (b.y + b.height), 10, 0.5f) << "the next label starts below it";
  EXPECT_NEAR(a.width, 300, 0.01f);
}

TEST(TextLabel, UpperCaseAndColourTagsReachTheDrawnPieces) {
  UiScene s;
  Text* t = s.Box("label", {0, 0, 800, 100})->AddComponent<Text>("ёж <color=#FF6B6B>и</color> <b>ёлка</b>");
  t->upperCase = true;
  s.Step();
  ASSERT_EQ(t->block().lines.size(), 1u);
  const auto& pieces = t->block().lines[0].pieces;
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].text, "ЁЖ ");
  EXPECT_EQ(pieces[1].text, "И");
  EXPECT_EQ(pieces[1].style.color, Color::Hex(0xFF6B6B));
  EXPECT_EQ(pieces[3].text, "ЁЛКА");
  EXPECT_TRUE(pieces[3].style.bold);
  UiMeshList meshes;
  t->Populate(meshes);
  ASSERT_EQ(meshes.meshes.size(), 3u) << "one texture per piece, spaces-only pieces skipped";
  EXPECT_EQ(meshes.meshes[1].vertices[0].color, Color::Hex(0xFF6B6B)) << "the tag's colour replaces the label's";
  EXPECT_EQ(meshes.meshes[0].vertices[0].color, t->color);
}

}  // namespace
}  // namespace engine
