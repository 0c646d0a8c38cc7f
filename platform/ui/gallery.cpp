/*
 * Builds a demonstration scene that shows the UI components side by side: layout groups, image
 * modes, text settings and working controls. RegisterUiGallery hands the engine a builder, which
 * creates a canvas with a safe-area node and lets one function per section add its panel below
 * that node. Small helpers create, place and decorate the nodes, and the pictures are computed
 * pixel by pixel on first use and then shared through function-local statics. Positions are fixed
 * numbers measured from the parent's top-left corner, so resizing one panel means moving its
 * neighbours by hand.
 */
#include "platform/ui/gallery.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/palette.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

using namespace palette;

// ---- pictures drawn here, so the gallery needs no content ----

std::shared_ptr<Texture> Picture(int w, int h, const std::function<uint32_t(float, float)>& pixel, std::string name) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampling at pixel centres keeps shapes symmetric: in a picture 128 wide the first and last
      // samples, 0.5 and 127.5, are equally far from 64.
      uint32_t c = pixel(x + 0.5f, y + 0.5f);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Colours are packed as 0xRRGGBBAA. Shifting writes the bytes in that order on any machine,
      // so 0x2EC4B6FF becomes 2E, C4, B6, FF.
      p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = c & 0xFF;
    }
  return Texture::FromRGBA(w, h, rgba.data(), std::move(name));
}

// Coverage outside 0 to 1 is clamped, so callers can pass a plain signed distance to an edge. A
// coverage of 0.5 gives 127.5, rounded to 128, or 0xFFFFFF80.
uint32_t WhiteWithAlpha(float coverage) {
  return 0xFFFFFF00u | static_cast<uint32_t>(std::lround(Clamp01(coverage) * 255));
}

// White disc with a soft edge.
std::shared_ptr<Texture> Disc() {
  static std::shared_ptr<Texture> t = Picture(
      128, 128,
      [](float x, float y) {
        float d = std::hypot(x - 64, y - 64);
        // Solid up to 62.5 from the centre and clear from 63.5, so the one-pixel fade lies wholly
        // inside the picture and is not cut off at its sides.
        return WhiteWithAlpha(63.5f - d);
      },
      "gallery/disc");
  return t;
}

// White rounded square, corner radius 24 of 64: nine-slice borders of 24.
std::shared_ptr<Texture> Rounded() {
  static std::shared_ptr<Texture> t = Picture(
      64, 64,
      [](float x, float y) {
        // Clamping finds the nearest point of the inner square from 24 to 40, and the distance is
        // taken from there. At (0.5, 32) it is 23.5, so straight sides stay solid to the border;
        // at (0.5, 0.5) it is about 33.2, so the corner is clear.
        float cx = std::clamp(x, 24.0f, 40.0f), cy = std::clamp(y, 24.0f, 40.0f);
        return WhiteWithAlpha(24.5f - std::hypot(x - cx, y - cy));
      },
      "gallery/rounded");
  return t;
}

// Coloured stripes with a sun in the middle, 2:1, to show windows and aspect.
std::shared_ptr<Texture> Stripes() {
  static std::shared_ptr<Texture> t = Picture(
      128, 64,
      [](float x, float y) -> uint32_t {
        static constexpr uint32_t kBands[4] = {0x9B6BFFFF, 0x2EC4B6FF, 0x7CCB5BFF, 0xFF6B6BFF};
        if (std::hypot(x - 64, y - 32) < 18) return 0xFFD23FFF;
        // The sun is tested first because it covers the two middle bands. Each band is 32 wide,
        // and the largest sample, 127.5, still gives index 3.
        return kBands[static_cast<int>(x / 32) % 4];
      },
      "gallery/stripes");
  return t;
}

// ---- building helpers ----

RectTransform& Rt(GameObject* o) { return *AsRectTransform(&o->transform()); }

// Places a rectangle by its top-left corner inside its parent (y downwards).
GameObject* Place(GameObject* o, float x, float y, float w, float h) {
  RectTransform& rt = Rt(o);
  // Both anchors sit on the parent's top-left corner, so the size delta is the size itself and
  // moving down needs a negative y: a panel at (30, 110) gets the position (30, -110).
  rt.SetAnchors({0, 1}, {0, 1});
  rt.SetPivot({0, 1});
  rt.SetSizeDelta({w, h});
  rt.SetAnchoredPosition({x, -y});
  return o;
}

// Callers rely on the new node becoming the parent's last child, because they fetch it again with
// children().back().
GameObject* Node(GameObject* parent, std::string name) {
  return CreateUiObject(std::move(name), parent, parent->engine());
}

Image* Fill(GameObject* o, Color color, std::shared_ptr<Texture> texture = nullptr) {
  auto* image = o->AddComponent<Image>(std::move(texture), color);
  return image;
}

// The border of 24 must match the corner radius drawn by Rounded(); with another value the slices
// would cut through the curves.
Image* RoundPanel(GameObject* o, Color color) {
  Image* image = Fill(o, color, Rounded());
  image->type = ImageType::Sliced;
  image->border = {24, 24, 24, 24};
  image->borderScale = 1;
  return image;
}

// Returns the component so that callers can set what has no parameter here, such as bold,
// upperCase or bestFit.
Text* Label(GameObject* o, std::string text, float size, TextAnchor align = TextAnchor::MiddleCenter,
            Color color = kInk, FontFamily font = FontFamily::Body) {
  TextSettings s;
  s.fontSize = size;
  s.alignment = align;
  s.font = font;
  return o->AddComponent<Text>(std::move(text), s, color);
}

// A paper panel with a heading; returns the panel.
GameObject* Section(GameObject* root, const char* title, float y, float h) {
  // From 30, a width of 1020 ends at 1050, which centres the panel on x = 540, like the page title
  // (120 to 960).
  GameObject* panel = Place(Node(root, title), 30, y, 1020, h);
  RoundPanel(panel, kPaper);
  Label(Place(Node(panel, "Heading"), 24, 8, 600, 56), title, 40, TextAnchor::MiddleLeft, kInk, FontFamily::Title)
      ->bold = true;
  return panel;
}

GameObject* Caption(GameObject* parent, const char* text, float x, float y, float w) {
  GameObject* o = Place(Node(parent, "Caption"), x, y, w, 40);
  // The overflow setting is for captions wider than the w they are given.
  Label(o, text, 28)->horizontalOverflow = HorizontalOverflow::Overflow;
  return o;
}

// ---- the sections ----

void Corners(GameObject* root) {
  struct Corner {
    const char* name;
    Vec2 anchor;
    Color color;
  };
  const Corner corners[] = {{"TL", {0, 1}, kCoral},
                            {"TR", {1, 1}, kViolet},
                            {"BL", {0, 0}, kTeal},
                            {"BR", {1, 0}, kGrassDark},
                            {"C", {0.5f, 0.5f}, kSun}};
  for (const Corner& c : corners) {
    GameObject* o = Node(root, std::string("Corner") + c.name);
    RectTransform& rt = Rt(o);
    rt.SetAnchors(c.anchor, c.anchor);
    // Pivot and anchor are the same point, so a zero offset puts the disc's own corner on the
    // matching corner of the root: TR touches with its top right, and C is centred.
    rt.SetPivot(c.anchor);
    rt.SetSizeDelta({72, 72});
    rt.SetAnchoredPosition({});
    Fill(o, c.color, Disc());
    Label(Node(o, "Name"), c.name, 30, TextAnchor::MiddleCenter, Color::White())->bold = true;
    // back() is the Name node created just above, so this has to run before the disc gets another
    // child.
    Rt(o->children().back().get()).Stretch();
  }
}

void Layouts(GameObject* root) {
  GameObject* panel = Section(root, "Layouts", 110, 420);

  // The three columns start at 24, 355 and 686, each 310 wide, which leaves gaps of 21 and a
  // margin of 24 at both sides of the panel.
  GameObject* row = Place(Node(panel, "Horizontal"), 24, 80, 310, 140);
  RoundPanel(row, kSkyLight);
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->padding = {12, 12, 12, 12};
  h->spacing = 10;
  h->childAlignment = TextAnchor::MiddleCenter;
  // Expansion is off so the items stay together and the centring shows: four widths of 56 and
  // three gaps of 10 take 254 of the 286 inside the padding.
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  const Color rowColors[] = {kCoral, kSun, kTeal, kViolet};
  for (int i = 0; i < 4; ++i) {
    GameObject* item = Node(row, "Item" + std::to_string(i));
    Rt(item).SetSizeDelta({56, 40.0f + 18 * i});
    RoundPanel(item, rowColors[i]);
  }
  Caption(panel, "Horizontal, centred", 24, 226, 310);

  GameObject* reversed = Place(Node(panel, "Reversed"), 24, 276, 310, 90);
  RoundPanel(reversed, kSkyLight);
  auto* r = reversed->AddComponent<HorizontalLayoutGroup>();
  r->padding = {10, 10, 10, 10};
  r->spacing = 8;
  r->childAlignment = TextAnchor::UpperRight;
  r->childForceExpandWidth = r->childForceExpandHeight = false;
  r->reverseArrangement = true;
  for (int i = 0; i < 3; ++i) {
    GameObject* item = Node(reversed, "Item" + std::to_string(i));
    // Widths of 40, 52 and 64 make the reversed order visible. With gaps they take 172 of 290, so
    // the alignment to the right shows too.
    Rt(item).SetSizeDelta({40.0f + 12 * i, 40});
    RoundPanel(item, rowColors[i]);
  }
  Caption(panel, "Reversed, top right", 24, 370, 310);

  GameObject* column = Place(Node(panel, "Vertical"), 355, 80, 310, 290);
  RoundPanel(column, kSkyLight);
  auto* v = column->AddComponent<VerticalLayoutGroup>();
  v->padding = {14, 14, 14, 14};
  v->spacing = 10;
  // The width belongs to the group, so the 100 given to each bar below is only a starting value.
  // Heights stay at 54: four bars and three gaps take 246 of the 262 available.
  v->childControlWidth = true;
  v->childForceExpandHeight = false;
  for (int i = 0; i < 4; ++i) {
    GameObject* bar = Node(column, "Bar" + std::to_string(i));
    Rt(bar).SetSizeDelta({100, 54});
    RoundPanel(bar, i % 2 ? kGrass : kGrassDark);
    Label(Node(bar, "Label"), "Row " + std::to_string(i + 1), 30, TextAnchor::MiddleCenter, Color::White());
    Rt(bar->children().back().get()).Stretch();
  }

  GameObject* grid = Place(Node(panel, "Grid"), 686, 80, 310, 290);
  RoundPanel(grid, kSkyLight);
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->padding = {14, 14, 14, 14};
  g->cellSize = {80, 80};
  g->spacing = {10, 10};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // Three rows of 80 with two gaps need 260 of the 262 inside the padding, so a ninth cell still
  // fits but a fourth row would not.
  g->constraintCount = 3;
  g->childAlignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 8; ++i) {
    GameObject* cell = Node(grid, "Cell" + std::to_string(i));
    // Colours repeat every three cells, the same number as the columns; change both together to
    // keep one colour per column.
    RoundPanel(cell, i % 3 == 0 ? kCoral : i % 3 == 1 ? kTeal : kViolet);
    Label(Node(cell, "Number"), std::to_string(i + 1), 40, TextAnchor::MiddleCenter, Color::White())->bold = true;
    Rt(cell->children().back().get()).Stretch();
  }
  Caption(panel, "Vertical, width controlled", 355, 370, 310);
  Caption(panel, "Grid, 3 columns", 686, 370, 310);
}

// Returns the square without any graphic; the caller adds an Image or RawImage. The caption is 30
// wider than the tile and starts 15 further left, so both share a centre.
GameObject* Tile(GameObject* panel, const char* caption, float x, float y) {
  GameObject* tile = Place(Node(panel, caption), x, y, 150, 150);
  Caption(panel, caption, x - 15, y + 152, 180);
  return tile;
}

void Images(GameObject* root) {
  GameObject* panel = Section(root, "Images", 550, 470);
  // Five tiles fit in a row: the last starts at 30 + 4 * 196 = 814 and its caption ends at 979.
  // Captions of the upper row end at 268, just above the second row at 276.
  float x0 = 30, step = 196, y0 = 76, y1 = 276;

  Fill(Tile(panel, "Simple", x0, y0), kSun, Disc());

  Image* sliced = RoundPanel(Tile(panel, "Sliced", x0 + step, y0), kViolet);
  // Flattened after placing, to show the corners keeping their shape when the sides differ. The
  // top-left pivot means the tile shrinks from its right and bottom edges only.
  Rt(&sliced->gameObject()).SetSizeDelta({150, 90});

  Image* horizontal = Fill(Tile(panel, "Fill ←→ 65%", x0 + 2 * step, y0), kGrass, Rounded());
  horizontal->type = ImageType::Filled;
  // The third value is the filled share and has to agree with the percentage in the caption.
  horizontal->fill = {FillMethod::Horizontal, 0, 0.65f, true};

  Image* vertical = Fill(Tile(panel, "Fill ↑ 40%", x0 + 3 * step, y0), kTeal, Rounded());
  vertical->type = ImageType::Filled;
  vertical->fill = {FillMethod::Vertical, 0, 0.4f, true};

  Image* radial = Fill(Tile(panel, "Radial 70%", x0 + 4 * step, y0), kCoral, Disc());
  radial->type = ImageType::Filled;
  radial->fill = {FillMethod::Radial360, 2, 0.7f, true};

  Image* half = Fill(Tile(panel, "Radial 180", x0, y1), kViolet, Disc());
  half->type = ImageType::Filled;
  half->fill = {FillMethod::Radial180, 0, 0.5f, true};

  Image* quarter = Fill(Tile(panel, "Radial 90", x0 + step, y1), kSun, Rounded());
  quarter->type = ImageType::Filled;
  quarter->fill = {FillMethod::Radial90, 0, 0.75f, true};

  Image* aspect = Fill(Tile(panel, "Keep aspect", x0 + 2 * step, y1), Color::White(), Stripes());
  // The 2:1 picture keeps its shape in the 150 square, so it covers 150 by 75.
  aspect->preserveAspect = true;

  auto* window = Tile(panel, "Raw window", x0 + 3 * step, y1)->AddComponent<RawImage>(Stripes());
  // Takes the middle half of the width, 32 to 96 of 128. That is a 64 by 64 piece, so it fills the
  // square tile undistorted with the whole sun in view.
  window->uvRect = {0.25f, 0, 0.5f, 1};

  auto* repeat = Tile(panel, "Raw repeat ×3", x0 + 4 * step, y1)->AddComponent<RawImage>(Stripes());
  // Coordinates beyond 1 repeat the picture: three copies across, each 50 wide, and one and a half
  // down, each 100 high.
  repeat->uvRect = {0, 0, 3, 1.5f};
}

void Texts(GameObject* root) {
  GameObject* panel = Section(root, "Text", 1040, 470);
  const char* lines[] = {
      "<b><color=#9B6BFF>EN</color></b>  Let's <color=#FF6B6B>play</color> together!",
      "<b><color=#9B6BFF>ES</color></b>  ¡Vamos a jugar juntos!",
      "<b><color=#9B6BFF>FR</color></b>  Jouons ensemble, c'est génial !",
      "<b><color=#9B6BFF>PT</color></b>  Vamos brincar juntos!",
      "<b><color=#9B6BFF>IT</color></b>  Giochiamo insieme, è bello!",
      "<b><color=#9B6BFF>RU</color></b>  Давай играть вместе!",
      "<b><color=#9B6BFF>DE</color></b>  Lass uns spielen! Größe, Bär",
      "<b><color=#9B6BFF>LAT</color></b>  ¡Juguemos juntos, amigos!",
  };
  GameObject* list = Place(Node(panel, "Languages"), 24, 74, 600, 380);
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  // The group sets both sizes, so the lines need none of their own; expanding the height spreads
  // all eight over the 380 of the list.
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandHeight = true;
  for (const char* line : lines) Label(Node(list, "Line"), line, 34, TextAnchor::MiddleLeft);

  GameObject* aligned = Place(Node(panel, "Alignment"), 640, 74, 356, 150);
  RoundPanel(aligned, kSkyLight);
  Label(Place(Node(aligned, "Left"), 12, 6, 332, 44), "left", 32, TextAnchor::MiddleLeft);
  Label(Place(Node(aligned, "Centre"), 12, 53, 332, 44), "centre", 32, TextAnchor::MiddleCenter);
  Label(Place(Node(aligned, "Right"), 12, 100, 332, 44), "right", 32, TextAnchor::MiddleRight);

  // Cyrillic and accented Latin letters show upper-casing beyond ASCII.
  Label(Place(Node(panel, "Upper"), 640, 232, 356, 50), "ёжик, éclair", 34)->upperCase = true;

  GameObject* fitBox = Place(Node(panel, "BestFit"), 640, 290, 170, 160);
  RoundPanel(fitBox, kSun);
  // The starting size of 80 equals maxSize and is far too large for a box of 150 by 140, so the
  // fitting has to shrink it.
  Text* fit = Label(Place(Node(fitBox, "Text"), 10, 10, 150, 140), "Best fit shrinks long words", 80);
  fit->bestFit = true;
  fit->minSize = 12;
  fit->maxSize = 80;

  GameObject* wrapBox = Place(Node(panel, "Wrap"), 824, 290, 172, 160);
  RoundPanel(wrapBox, kSkyLight);
  Label(Place(Node(wrapBox, "Text"), 12, 8, 150, 144), "Lines wrap at spaces.\nA break.", 26, TextAnchor::UpperLeft);
}

struct Counter : Behaviour {
  Handle<Text> label;
  int taps = 0;
  void Tap() {
    ++taps;
    // The handle is tested first, so a tap after the label is gone is still counted but writes
    // nothing.
    if (label) label->text = "Taps: " + std::to_string(taps);
  }
};

void Controls(GameObject* root) {
  GameObject* panel = Section(root, "Controls", 1530, 360);

  Text* tapsLabel = Label(Place(Node(panel, "Taps"), 620, 14, 380, 50), "Taps: 0", 32, TextAnchor::MiddleRight);
  // One counter on the panel serves all the buttons, so their taps add up in a single label.
  auto* counter = panel->AddComponent<Counter>();
  counter->label = tapsLabel;
  const Color buttonColors[] = {kCoral, kTeal, kViolet};
  for (int i = 0; i < 3; ++i) {
    GameObject* b = Place(Node(panel, "Button" + std::to_string(i)), 24 + i * 180.0f, 70, 164, 164);
    Fill(b, buttonColors[i], Disc());
    auto* button = b->AddComponent<Button>();
    // The handler keeps a plain pointer, so the counter must live as long as the buttons do. It
    // sits on the panel that is their parent.
    button->onClick.Add([counter] { counter->Tap(); });
    if (i == 2) button->interactable = false;
    Label(Node(b, "Label"), i == 2 ? "off" : std::to_string(i + 1), 56, TextAnchor::MiddleCenter, Color::White())
        ->bold = true;
    Rt(b->children().back().get()).Stretch();
  }
  Caption(panel, "Buttons (the last one is off)", 24, 238, 520);

  // Slider: track, fill area, handle.
  GameObject* sliderObject = Place(Node(panel, "Slider"), 90, 300, 440, 44);
  RoundPanel(sliderObject, kSkyLight);
  GameObject* fill = Node(sliderObject, "Fill");
  RoundPanel(fill, kGrass);
  Rt(fill).Stretch();
  GameObject* handleArea = Node(sliderObject, "HandleArea");
  // Insets of 22, half the track's height, leave 396 of the 440 for the handle's centre to travel
  // and keep it off the rounded ends.
  Rt(handleArea).Stretch({22, 0}, {22, 0});
  GameObject* handle = Node(handleArea, "Handle");
  // A size delta of 12 is added to the area's height of 44 when the anchors span it, giving 56,
  // the same as the width, so the disc stays round.
  Rt(handle).SetSizeDelta({56, 12});
  Fill(handle, kGrassDark, Disc());
  auto* slider = sliderObject->AddComponent<Slider>();
  slider->fillRect = &Rt(fill);
  slider->handleRect = &Rt(handle);
  slider->SetValueWithoutNotify(0.6f);

  // Horizontal scroll view with a mask.
  GameObject* scroll = Place(Node(panel, "ScrollView"), 560, 76, 230, 170);
  RoundPanel(scroll, kSkyLight);
  // The padding clips the content 8 inside the panel, so items do not run over its edge.
  scroll->AddComponent<RectMask2D>()->padding = {8, 8, 8, 8};
  GameObject* content = Node(scroll, "Content");
  RectTransform& crt = Rt(content);
  // Anchored along the left edge over the full height, with no width of its own; the fitter below
  // supplies that.
  crt.SetAnchors({0, 0}, {0, 1});
  crt.SetPivot({0, 0.5f});
  crt.SetSizeDelta({0, 0});
  // Starts 60 to the left, so cut-off items show at once that the mask works.
  crt.SetAnchoredPosition({-60, 0});
  auto* row = content->AddComponent<HorizontalLayoutGroup>();
  row->padding = {10, 10, 16, 16};
  row->spacing = 10;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  row->childAlignment = TextAnchor::MiddleLeft;
  // Takes the width from the layout group. The items and gaps alone need 8 * 90 + 7 * 10 = 790,
  // far more than the 230 of the view, so there is something to scroll.
  content->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
  for (int i = 0; i < 8; ++i) {
    GameObject* item = Node(content, "Item" + std::to_string(i));
    Rt(item).SetSizeDelta({90, 90});
    RoundPanel(item, i % 2 ? kSun : kCoral);
    Label(Node(item, "N"), std::to_string(i + 1), 44, TextAnchor::MiddleCenter, Color::White())->bold = true;
    Rt(item->children().back().get()).Stretch();
  }
  auto* scrollRect = scroll->AddComponent<ScrollRect>();
  scrollRect->content = &crt;
  scrollRect->vertical = false;
  Caption(panel, "Scroll + mask", 560, 250, 230);

  // A group at half alpha.
  GameObject* group = Place(Node(panel, "HalfAlpha"), 810, 76, 186, 170);
  // Set on the node that holds both the panel and the text, so one alpha covers the two together.
  group->AddComponent<CanvasGroup>(0.5f);
  RoundPanel(group, kViolet);
  Label(Node(group, "Text"), "alpha\n50 %", 40, TextAnchor::MiddleCenter, Color::White())->bold = true;
  Rt(group->children().back().get()).Stretch();
  Caption(panel, "Group at ½", 810, 250, 186);
}

}  // namespace

void BuildUiGallery(Engine& engine) {
  EventSystem::Ensure(engine);
  GameObject* canvasObject = CreateUiObject("GalleryCanvas", nullptr, engine);
  canvasObject->AddComponent<Canvas>();
  // The background is on the canvas itself, not below the safe-area node, so the sky also fills
  // the margins that the fitter leaves free.
  Fill(canvasObject, kSky);

  GameObject* root = CreateUiObject("SafeArea", canvasObject, engine);
  Rt(root).Stretch();
  root->AddComponent<SafeAreaFitter>();

  GameObject* title = Place(Node(root, "Title"), 120, 18, 840, 84);
  Label(title, "Cloudhop UI gallery", 64, TextAnchor::MiddleCenter, kInk, FontFamily::Title)->bold = true;

  // Each section carries its own fixed y and height, with 20 between panels: Layouts ends at 110 +
  // 420 = 530 and Images starts at 550. Controls ends at 1890.
  Layouts(root);
  Images(root);
  Texts(root);
  Controls(root);
  Corners(root);
}

void RegisterUiGallery(Engine& engine) {
  // Nothing is built here, only when the engine runs the builder. The engine is captured by
  // reference, so it must still exist at that point.
  engine.RegisterScene(kUiGalleryScene, [&engine](Scene&) { BuildUiGallery(engine); });
}

}  // namespace engine
