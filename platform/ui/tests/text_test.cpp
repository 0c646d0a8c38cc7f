/*
 * Checks the way of text from a tagged string to pixels. ParseRichText splits it into styled runs,
 * LayoutRuns breaks the runs into lines using a TextMeasure, and a Text label turns the lines into
 * quads cut from glyph atlas pages. Layout tests measure with made-up widths, so their numbers are
 * exact; drawing tests compare a captured frame with what SDL_ttf renders for the same string, by
 * bounding box and coverage. The atlas is shared between tests, so one that changes its page
 * settings has to restore them.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/render.h"
#include "platform/ui/tests/ui_fixture.h"

namespace engine {
namespace {

using testing::UiScene;

// Every letter 10 units wide (12 in bold); lines 20 apart, 16 high.
struct FixedWidth : TextMeasure {
  // Steps by the byte length of each letter, so a two-byte Cyrillic letter counts once and
  // measures the same as a Latin one.
  float Width(std::string_view text, bool bold) override {
    float letters = 0;
    for (size_t i = 0; i < text.size(); i += Utf8Length(text, i)) ++letters;
    return letters * (bold ? 12.0f : 10.0f);
  }
  // Larger than the font height on purpose: the spacing between lines and the height of the last
  // line can then be told apart in the results.
  float LineHeight() override { return 20; }
  float FontHeight() override { return 16; }
};

// Joins the pieces of each line, so line breaks can be compared without regard to where the styles
// change.
std::vector<std::string> LinesOf(const TextBlock& b) {
  std::vector<std::string> out;
  for (const TextLine& l : b.lines) {
    std::string s;
    for (const TextPiece& p : l.pieces) s += p.text;
    out.push_back(s);
  }
  return out;
}

// At 10 units a letter, "abc def" is 70 wide and breaks at 50, while "abc de" is exactly 60 and
// still fits. Spaces are dropped where a wrap happens but kept at the start of a paragraph. A word
// longer than the line is cut to the letters that fit, three at width 30, and that is reported in
// brokeWords, which best fit relies on to reject a size.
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
    // Every line but the last counts with its full spacing and the last only with the font's
    // height: three lines are 20 * 2 + 16 = 56.
    EXPECT_FLOAT_EQ(b.height, 20.0f * (b.lines.size() - 1) + 16);
  }
}

// The spaces stay with the plain pieces around the bold one. "ab " is 30 wide, so "cd" starts at
// 30; two bold letters add 24, so " e" starts at 54 and ends at 74.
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

// In a 100 x 100 box the block of height 36 leaves 64 free: all of it goes above for Lower and
// half, 32, for Middle. Each line is aligned by its own width, so centring gives 30 for the line
// of 40 and 40 for the line of 20.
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
  // The lines end at 16, 36 and 56, so two fit into 50.
  TruncateToHeight(five, 50);
  EXPECT_EQ(LinesOf(five), (std::vector<std::string>{"1", "2"})) << "the third line would end at 56";
  // Even a height below one line leaves one, so a label that is too low still shows something.
  TruncateToHeight(five, 5);
  EXPECT_EQ(LinesOf(five), (std::vector<std::string>{"1"})) << "the first line always stays";
}

// A closing tag goes back to the style around it: in the nested case "y" is still bold after the
// colour ends. A tag that can't be used stays in the text as written, and so does its closing tag.
// Tags left open at the end simply run to the end. In the alpha case 80 is hexadecimal, 128 of
// 255.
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

// These need more than shifting ASCII letters: ß becomes two letters, ё lies at a different
// distance from its capital than а to я do, and the capital of ÿ is outside the Latin-1 range.
// Digits, punctuation and ¡ pass through unchanged.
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

// Looks every character up in the font itself, because a missing glyph would still draw, as a
// placeholder box, and no later step would fail.
TEST(Fonts, BothFamiliesCoverEveryLetterOfTheGame) {
  for (FontFamily family : {FontFamily::Body, FontFamily::Title}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(FontPath(family, bold));
      ASSERT_FALSE(FontPath(family, bold).empty());
      TTF_Font* font = OpenFont(family, bold, 32);
      // A null font would crash the lookups below, so the test stops here.
      ASSERT_NE(font, nullptr);
      for (const char* sample : kSamples) {
        // Comfortaa titles are for Latin scripts only.
        if (family == FontFamily::Title && std::string(sample).find("Давай") != std::string::npos) continue;
        std::string_view s = sample;
        for (size_t i = 0; i < s.size();) {
          size_t n = 1;
          uint32_t cp = DecodeUtf8(s, i, &n);
          EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp << " in " << sample;
          // Moves on by the bytes just decoded, since the index counts bytes and not letters.
          i += n;
        }
      }
    }
  }
}

// Ink of a picture: its bounding box (top-left origin) and summed coverage 0..1.
struct Ink {
  // The box starts inside out, so the first pixel added sets all four sides. With no ink at all x1
  // and y1 stay -1.
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  double coverage = 0;
  void Add(int x, int y, double amount) {
    if (amount < 0.2) return;  // the faintest edge pixels differ with any rounding
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    coverage += amount;
  }
};

// The reference for the glyph tests: the whole string rendered by SDL_ttf itself, with its own
// kerning and advances. Blended text carries its coverage in the alpha channel, so alpha / 255 is
// the ink of a pixel.
Ink RunInk(FontFamily family, bool bold, int pixels, const std::string& text) {
  Ink ink;
  SDL_Surface* run = TTF_RenderUTF8_Blended(OpenFont(family, bold, pixels), text.c_str(), {255, 255, 255, 255});
  // SDL_ttf returns null when it can't render; the empty ink then fails the comparison instead of
  // crashing.
  if (!run) return ink;
  // RGBA32 means the bytes R, G, B, A in memory on any machine, which is what makes offset 3 the
  // alpha. Rows are stepped by pitch below, because they may be padded.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(run);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      ink.Add(x, y, static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] / 255.0);
  SDL_FreeSurface(s);
  return ink;
}

// Labels drawn black on white by the real renderer at 1080 x 1920 (one pixel per canvas unit).
struct InkScene {
  // Has to come first: the renderer and the canvas are created in it while the members are
  // initialised, in the order of declaration.
  Engine engine;
  Renderer& renderer = engine.AddSystem<Renderer>(WindowSettings{.width = 1080, .height = 1920, .headless = true});
  GameObject* canvas = CreateUiObject("Canvas", nullptr, engine);

  InkScene() {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    // On white, the ink of black text is simply how much darker a pixel is than the background.
    cam->AddComponent<Camera>()->backgroundColor = Color::White();
    canvas->AddComponent<Canvas>();
  }
  // A label whose rectangle's top-left is at (x, y) from the screen's top-left.
  Text* Label(const std::string& text, TextSettings settings, Rect at, Color color = Color::Hex(0x000000)) {
    GameObject* o = CreateUiObject("label", canvas, engine);
    RectTransform& rt = UiScene::Rt(o);
    // Anchor and pivot are both at the top-left, so the position is that corner's offset. UI y
    // runs upwards, hence the minus on at.y.
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({at.width, at.height});
    rt.SetAnchoredPosition({at.x, -at.y});
    return o->AddComponent<Text>(text, settings, color);
  }
  Pixels Frame() {
    // The step lays out and draws, so changes made to labels since the last call show up in this
    // capture.
    engine.Step(1.0f / 60);
    return renderer.CaptureLastFrame();
  }
  // Darkness in `area`, from its top-left.
  static Ink InkIn(const Pixels& frame, SDL_Rect area) {
    // The top byte of a captured pixel is 255 on the white background and 0 under solid black, so
    // one minus its fraction is the coverage. Coordinates are stored relative to the area, which
    // lets labels at different heights be compared directly.
    Ink ink;
    for (int y = 0; y < area.h; ++y)
      for (int x = 0; x < area.w; ++x) ink.Add(x, y, 1 - double(frame.At(area.x + x, area.y + y) >> 24) / 255.0);
    return ink;
  }
};

// Keeps the glyph atlas's settings of a test from reaching the next one.
struct AtlasSettings {
  AtlasSettings(int pageSize, int keptPages) { ResetGlyphAtlas(pageSize, keptPages); }
  // As a destructor this also runs when an ASSERT leaves the test early.
  ~AtlasSettings() { ResetGlyphAtlas(); }
};

// Labels are assembled from single glyphs out of the atlas, so spacing, baseline and weight could
// all drift from a run that SDL_ttf lays out as a whole. The strings have accents, Cyrillic and
// kerning pairs such as "WAV", and each label gets its own band of 200 pixels so that their ink
// can be measured apart.
TEST(Glyphs, LabelsDrawTheLettersOfSdlTtfRuns) {
  InkScene scene;
  ASSERT_TRUE(scene.renderer.ok()) << scene.renderer.error();
  struct Case {
    const char* text;
    FontFamily font;
    bool bold;
  };
  const Case cases[] = {{"Hola, ¿cómo estás?", FontFamily::Body, false},
                        {"Grüße", FontFamily::Body, true},
                        {"Ёлка щётка", FontFamily::Body, false},
                        {"Ça va, Tom ?", FontFamily::Title, false},
                        {"WAVY Toys", FontFamily::Title, true}};
  std::vector<Text*> labels;
  for (size_t i = 0; i < std::size(cases); ++i)
    labels.push_back(scene.Label(cases[i].text, {.font = cases[i].font, .bold = cases[i].bold, .fontSize = 64},
                                 {100, 100 + 200 * float(i), 900, 150}));
  Pixels frame = scene.Frame();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    // Asks the label for the face it really draws with, which may differ from the one in its
    // settings.
    Ink want = RunInk(labels[i]->Face(), c.bold, 64, c.text);
    Ink got = InkScene::InkIn(frame, {100, 100 + 200 * int(i), 900, 150});
    EXPECT_NEAR(got.x0, want.x0, 1);
    EXPECT_NEAR(got.y0, want.y0, 1);
    // One pixel more slack than the other sides, because rounding of each letter's advance adds up
    // towards the right end.
    EXPECT_NEAR(got.x1, want.x1, 2) << "kerning and advances add up as in the run";
    EXPECT_NEAR(got.y1, want.y1, 1);
    EXPECT_NEAR(got.coverage, want.coverage, want.coverage * 0.03) << "the same weight";
  }
}

// A capital's accent reaches above the title face's ascent; its letters still
// sit on the line's baseline, as the same letters without accents do.
TEST(Glyphs, AccentedCapitalsKeepTheBaseline) {
  InkScene scene;
  ASSERT_TRUE(scene.renderer.ok()) << scene.renderer.error();
  // The plain label goes at y = 100 and the accented one at 300, with the same letters otherwise.
  for (int i = 0; i < 2; ++i)
    scene.Label(i ? "ÉLAN À" : "ELAN A", {.font = FontFamily::Title, .bold = true, .fontSize = 64},
                {100, 100 + 200 * float(i), 800, 150});
  Pixels frame = scene.Frame();
  Ink plain = InkScene::InkIn(frame, {100, 100, 800, 150});
  Ink accented = InkScene::InkIn(frame, {100, 300, 800, 150});
  // No letter here goes below the baseline, so the lowest ink is the baseline. It is compared
  // exactly: shifting the line down to make room for accents would show.
  EXPECT_EQ(accented.y1, plain.y1) << "the same baseline";
  EXPECT_LT(accented.y0, plain.y0 - 5) << "the accents above the capitals";
}

// Sizes, weights, alphabets and colours are mixed on purpose. One call is possible only if all
// glyphs share an atlas page and the colour travels with the vertices instead of the draw state.
TEST(Glyphs, EveryLabelOfACanvasDrawsInOneCall) {
  InkScene scene;
  ASSERT_TRUE(scene.renderer.ok()) << scene.renderer.error();
  const char* texts[] = {"Music", "<b>On</b>", "Язык", "Größe <color=#FF6B6B>80 %</color>", "¿Sí?", "Ёлка"};
  for (int i = 0; i < 24; ++i)
    scene.Label(texts[i % 6], {.bold = i % 4 == 0, .fontSize = float(30 + i % 5 * 8)},
                {40 + float(i % 2) * 520, 40 + float(i / 2) * 150, 500, 140});
  scene.Frame();
  EXPECT_EQ(scene.renderer.drawCallsLastFrame(), 1);
}

TEST(Glyphs, KerningNarrowsPairsAndMeasuringMatchesDrawing) {
  GlyphFace* title = Glyphs(FontFamily::Title, false, 60);
  ASSERT_NE(title, nullptr);
  // Kerning pulls "AV" together, so the pair has to be narrower than its letters measured one by
  // one.
  EXPECT_LT(title->Width("AV"), title->Width("A") + title->Width("V"));
  EXPECT_LT(title->Kerning('T', 'o'), 0);

  // Right-aligned labels end at their rectangle's right edge, whatever their styles.
  InkScene scene;
  ASSERT_TRUE(scene.renderer.ok()) << scene.renderer.error();
  const char* texts[] = {"WAVE Tom", "Ab <b>CD</b> ef", "<b>Ёлка</b> и ёж"};
  for (int i = 0; i < 3; ++i)
    scene.Label(
        texts[i],
        {.font = i == 0 ? FontFamily::Title : FontFamily::Body, .fontSize = 56, .alignment = TextAnchor::UpperRight},
        {100, 100 + 120 * float(i), 800, 100});
  Pixels frame = scene.Frame();
  for (int i = 0; i < 3; ++i) {
    Ink ink = InkScene::InkIn(frame, {100, 100 + 120 * i, 800, 100});
    // The area is 800 wide, so its last column is 799. The slack is for the empty margin that a
    // last letter keeps on its right. If measuring ignored kerning or bold widths, the line would
    // end short of the edge or run past it.
    EXPECT_NEAR(ink.x1, 799, 4) << texts[i];
  }
}

TEST(Glyphs, AFullAtlasStartsAgainWithoutLosingWhatIsOnScreen) {
  // Comes before the scene, so the small pages are in place before anything is drawn and are put
  // back only after the scene is gone.
  AtlasSettings small(128, 2);  // about a dozen letters of 40 pixels a page
  InkScene scene;
  ASSERT_TRUE(scene.renderer.ok()) << scene.renderer.error();
  // 36 different letters at about a dozen a page need more than the two pages that are kept.
  Text* label = scene.Label("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ", {.fontSize = 40}, {50, 50, 1000, 200});
  Pixels first = scene.Frame();
  const GlyphAtlasInfo filled = GlyphAtlasState();
  ASSERT_GT(filled.pages, 2) << "more pages than are kept";
  // The overflow is dealt with in the frame after the one that caused it: the atlas is emptied and
  // every visible letter is added again before drawing, so the picture must come out identical.
  Pixels restarted = scene.Frame();
  EXPECT_EQ(GlyphAtlasState().restarts, filled.restarts + 1);
  EXPECT_EQ(restarted.rgba, first.rgba) << "the frame it started again in draws every letter";

  // The text on the screen now needs just two glyphs, but the old ones stay in the atlas until it
  // restarts.
  label->text = "Ёж";
  for (int i = 0; i < 70; ++i) scene.Frame();  // past the pause between restarts
  const GlyphAtlasInfo after = GlyphAtlasState();
  // Exactly one more restart in 70 frames: after it the atlas is down to one page, within the
  // limit, so there is no reason for another.
  EXPECT_EQ(after.restarts, filled.restarts + 2);
  EXPECT_EQ(after.pages, 1) << "only what is drawn now is kept";
  EXPECT_EQ(after.glyphs, 2);
  EXPECT_GT(InkScene::InkIn(scene.Frame(), {50, 50, 1000, 200}).coverage, 100);
}

// The second screen has half the pixels, so the canvas scale is 0.5 and the glyphs are rasterised
// at half the size. Widths are reported in canvas units and so should agree; the 5 % allows for
// rounding at the smaller size.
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

// The title face covers Latin scripts only, so a title with Cyrillic letters falls back to the
// body face. The choice depends on the text alone and is available before any layout step.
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

// Best fit has to find the largest size that fits, not just one that does. So the test checks that
// the chosen size fits and then that the next one up does not.
TEST(TextLabel, BestFitShrinksUntilTheTextFits) {
  UiScene s;
  GameObject* box = s.Box("box", {0, 0, 200, 120});
  Text* t = box->AddComponent<Text>("Best fit shrinks long words to fit",
                                    TextSettings{.bestFit = true, .minSize = 10, .maxSize = 90});
  s.Step();
  float used = t->usedFontSize();
  EXPECT_LT(used, 90);
  EXPECT_GE(used, 10);
  // The half unit above the box's 120 allows for rounding and is used again in the check of the
  // next size.
  EXPECT_LE(t->block().height, 120.5f);
  EXPECT_FALSE(t->block().brokeWords) << "no word is cut at the chosen size";
  // Lays the text out again at one size more, at scale 1 as on the fixture's canvas. Too high, too
  // wide or a cut word each count as not fitting.
  FontMeasure oneUp(FontFamily::Body, static_cast<int>(used) + 1, 1);
  TextBlock b = LayoutRuns(ParseRichText(t->text, false), {200, true, 1}, oneUp);
  EXPECT_TRUE(b.height > 120.5f || b.brokeWords || b.width > 200.5f) << "one size up would not fit";
  Text* roomy =
      s.Box("roomy", {0, 0, 1000, 1000})->AddComponent<Text>("Hi", TextSettings{.bestFit = true, .maxSize = 90});
  // A short text in a large box would fit at more than 90, so the upper limit decides.
  EXPECT_FLOAT_EQ(roomy->usedFontSize(), 90);
}

// The height of a wrapped label depends on its width, so the group has to settle the width of 300
// first and only then ask for the height.
TEST(TextLabel, WrappedLabelsStackInAVerticalGroup) {
  UiScene s;
  GameObject* column = s.Box("column", {0, 0, 300, 1000});
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  // If left on, spare height of the 1000 would be shared out to the labels, and they would be
  // taller than their lines.
  v->childForceExpandHeight = false;
  v->spacing = 10;
  Text* first = CreateUiObject("first", column, s.engine)
                    ->AddComponent<Text>("A long line that wraps onto more lines", TextSettings{.fontSize = 40});
  Text* second = CreateUiObject("second", column, s.engine)->AddComponent<Text>("Short", TextSettings{.fontSize = 40});
  s.Step();
  EXPECT_GE(first->block().lines.size(), 2u) << "wrapped at the column's width of 300";
  Rect a = UiScene::ScreenRect(&first->gameObject()), b = UiScene::ScreenRect(&second->gameObject());
  EXPECT_NEAR(a.height, first->block().height, 0.5f) << "the label is as tall as its lines";
  // y runs upwards, so the gap is the first label's bottom edge minus the second's top edge.
  EXPECT_NEAR(a.y - (b.y + b.height), 10, 0.5f) << "the next label starts below it";
  EXPECT_NEAR(a.width, 300, 0.01f);
}

// Upper case applies to the letters and not to the tags, which still work afterwards. The pieces
// are "ЁЖ ", "И", a lone space and "ЁЛКА"; the space is a piece of its own because it lies between
// two styled runs.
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
  ASSERT_EQ(meshes.meshes.size(), 1u) << "every letter on one atlas page";
  const std::vector<UiVertex>& v = meshes.meshes[0].vertices;
  // 2 + 1 + 4 letters. Quad n starts at vertex 4 * n, so quad 2 is the coloured letter and quad 3
  // the first bold one, back in the label's own colour.
  ASSERT_EQ(v.size(), 4u * 7) << "a quad per letter, none for spaces";
  EXPECT_EQ(v[0].color, t->color);
  EXPECT_EQ(v[4 * 2].color, Color::Hex(0xFF6B6B)) << "the tag's colour replaces the label's";
  EXPECT_EQ(v[4 * 3].color, t->color);
}

}  // namespace
}  // namespace engine
