/*
 * Builds the colouring game's scene in code: a gallery that scrolls sideways, an easel with its
 * tools and palette, a brush menu, the hint hands, and a world side with the brushes' parent and
 * their camera. The manager component is created before the rest, so that the controls can capture
 * a handle to it; the objects it works on are gathered in a settings struct and assigned in one go
 * once they exist. The easel's colliders and the brush camera are tied to the same on-screen
 * square: one says where a touch lands, the other draws that part of the world into the render
 * target shared with the manager. Small behaviours then keep that square aligned and run the
 * hints, squashes and opening glide.
 */
#include "games/paint/paint_scene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "games/paint/paint_mini_game_script.h"
#include "games/paint/pp_brushes.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/canvas_world.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

constexpr int kGameOrder = 1;
constexpr int kMenuOrder = 6;
constexpr int kHintOrder = 8;
constexpr int kTopBarOrder = 11;

// Reference units: the painting under the top bar, the tools and the palette at the bottom.
constexpr float kPaintSide = 960;
// The painting's centre: 750 from the top of the reference screen, and on a
// taller screen half way between the top bar and the tools (the anchor
// follows the height, the offset keeps the reference place).
constexpr Vec2 kPaintAnchor{0.5f, 0.4125f};
// On a screen 1920 units high the centre lies 0.4125 * 1920 + 378 = 1170 above the bottom edge,
// which is the 750 from the top named above.
constexpr Vec2 kPaintAt{0, 378};
constexpr float kFrameBorder = 36;
constexpr float kToolsY = 500;  // from the bottom edge
constexpr float kToolSide = 170;
constexpr float kSwatch = 132;
// Seven swatches of 132 with gaps of 14 take 7 * 132 + 6 * 14 = 1008 units of width; check this
// sum before changing the count or the swatch size.
constexpr int kSwatchesPerRow = 7;
constexpr float kPaletteTopY = 320, kPaletteRowGap = 160;

// The gallery: two rows of pages across a wall that scrolls sideways.
constexpr float kThumb = 440, kThumbGap = 50;
constexpr int kGalleryRows = 2;

// A page's place here is its index for LoadLevel and for its kept picture. Add new pages at the
// end: inserting or reordering would show a child's kept painting under another page's outline.
const char* const kPages[] = {"cat",    "dog",    "fish", "butterfly", "car",  "house", "flower",   "unicorn",
                              "turtle", "rocket", "tree", "penguin",   "frog", "apple", "dinosaur", "sailboat"};
// Icon i selects brush i, so this order must match the order in which BrushTemplates pushes its
// templates.
const char* const kBrushIcons[paint::kBrushes] = {"paint/icon_brush",   "paint/icon_sparkles", "paint/icon_spray",
                                                  "paint/icon_rainbow", "paint/icon_hearts",   "paint/icon_bubbles"};
// One size for each of the three dabs on the size panel, small to large; the loop there counts to
// three by itself.
const float kBrushSizes[] = {0.06f, 0.1f, 0.17f};

struct Art : CommonPictures {
  std::shared_ptr<Texture> blob, sizes, erase, gallery, brushMenu;
  std::vector<std::shared_ptr<Texture>> pageThumbnails, brushIcons;
  std::vector<std::string> pages;  // the outlines at full size, loaded while their page is open
  engine::AudioClipPtr click, pop, spray, eraser, music;
};

Art LoadArt(const MinigameRow& row) {
  Art a;
  // Assigns just the base part of the struct; the members declared in Art itself are filled below.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.blob = Texture::Load("paint/blob");
  a.sizes = Texture::Load("paint/icon_sizes");
  a.erase = Texture::Load("paint/icon_erase");
  a.gallery = Texture::Load("paint/icon_gallery");
  a.brushMenu = Texture::Load("paint/icon_brush");
  for (const char* page : kPages) {
    a.pages.push_back(std::string("paint/pages/") + page);
    // Built from the name just pushed, so "cat" gives the page "paint/pages/cat" and the thumbnail
    // "thumbs/paint/pages/cat".
    a.pageThumbnails.push_back(Texture::Load("thumbs/" + a.pages.back()));
  }
  for (const char* icon : kBrushIcons) a.brushIcons.push_back(Texture::Load(icon));
  a.click = engine::AudioClips::Load("sounds/click");
  a.pop = engine::AudioClips::Load("sounds/pop");
  a.spray = engine::AudioClips::Load("sounds/spray");
  a.eraser = engine::AudioClips::Load("sounds/eraser");
  a.music = engine::AudioClips::Load(row.music);
  return a;
}

using Manager = engine::Handle<PaintMiniGameScript>;

// Wraps a manager operation for a button. The handle is tested when the button is pressed, so a
// press after the manager has gone does nothing.
std::function<void()> Call(Manager m, void (PaintMiniGameScript::*op)()) {
  return [m, op] {
    if (m) (m.get()->*op)();
  };
}

// ---- behaviours of the scene ----

// Keeps the drawing surface's world objects over the painting on screen:
// the brushes' parent and the camera that draws them into the painting see
// exactly the rectangle the child sees.
class PaintFit : public engine::Behaviour {
 public:
  Handle<GameObject> area;
  Handle<engine::Camera> brushCamera;

 protected:
  // Runs after the frame's Update calls, so it sees where they left the layout. The painting's
  // screen corners become world corners, and their middle places the surface. This behaviour sits
  // on the Lienzo root, so it rests while that root is inactive.
  void LateUpdate() override {
    engine::Camera* main = engine::Camera::main();
    if (!area || !brushCamera || !main) return;
    const engine::Rect r = ScreenRect(area.get());
    const Vec3 lo = main->ScreenToWorldPoint(r.Min()), hi = main->ScreenToWorldPoint(r.Max());
    transform().SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
    // The camera is a child of the object moved on the line before, so its world position must be
    // set second; the other way round, the parent's move would carry it off the centre.
    brushCamera->transform().SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, -10});
    // Orthographic size is half the visible height: world edges at y = -1 and y = 5 give 3. The
    // width matches too, because both the area and the render target are square. The floor of 0.01
    // keeps the view from collapsing when the rectangle has no height.
    brushCamera->orthographicSize = std::max((hi.y - lo.y) / 2, 0.01f);
  }
};

// The first visit's hands (and Help's): in the gallery a hand taps the
// first page; on a page a hand draws a wave over the picture until the
// child's first stroke.
class PaintHint : public engine::Behaviour {
 public:
  Manager manager;
  Handle<GameObject> tapHand, drawHand;
  bool showing = false;

  // Remembers the brush count at this moment, so strokes made before Help was pressed don't
  // dismiss the hint; the next change of the count does.
  void Show() {
    showing = true;
    clock_ = 0;
    strokes_ = manager ? manager->brushCounter : 0;
  }

 protected:
  void Start() override {
    if (minigame::IsFirstTime(kPaintHintKey)) Show();
  }
  void Update() override {
    if (!manager || !tapHand || !drawHand) return;
    const bool painting = manager->painting;
    // A changed brush count means a stroke has begun. The hint is marked as seen here and not when
    // it is shown, so a child who leaves without painting gets it again next time.
    if (showing && manager->brushCounter != strokes_) {
      showing = false;
      minigame::MarkSeen(kPaintHintKey);
    }
    // The two hands exclude each other through the painting flag, and the tapping hand also stays
    // away while the game is on its way back to the gallery.
    tapHand->SetActive(showing && !painting && !manager->goingLevelSelector);
    drawHand->SetActive(showing && painting);
    clock_ += engine::Time::deltaTime();
    if (tapHand->activeSelf()) {
      // A tap every 1.2 seconds: the hand is held at 85% for the first 0.3 seconds, then returns
      // to full size.
      const float press = std::fmod(clock_, 1.2f) < 0.3f ? 0.85f : 1.0f;
      tapHand->transform().SetLocalScale({press, press, 1});
    }
    if (drawHand->activeSelf()) {
      // One sweep takes 2.4 seconds, with t going from 0 to 1. x runs from -300 to 300 while y
      // makes one and a half waves between -180 and 60; at t = 1/6 the hand is at (-200, 60), the
      // first crest. Then it jumps back to the left.
      const float t = std::fmod(clock_, 2.4f) / 2.4f;
      Rt(drawHand.get()).SetAnchoredPosition({-300 + 600 * t, 120 * std::sin(t * 6.2832f * 1.5f) - 60});
    }
  }

 private:
  float clock_ = 0;
  int strokes_ = 0;
};

// A control that answers a touch with a little squash, whatever it does.
class Squash : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData&) override {
    // Ends a squash still running and restores full size before the next one, so quick taps don't
    // start from a half-shrunk scale and leave the control at the wrong size.
    engine::tweens::Kill(gameObject());
    transform().SetLocalScale({1, 1, 1});
    engine::tweens::PunchScale(transform(), {-0.12f, -0.12f, 0}, 0.25f, 5);
  }

 protected:
  // A page tapped open hides mid-squash: it comes back at its own size.
  void OnDisable() override {
    engine::tweens::Kill(gameObject());
    transform().SetLocalScale({1, 1, 1});
  }
};

// Opens the gallery as the scene starts: the wall glides in from the right.
class StartPaint : public engine::Behaviour {
 public:
  Manager manager;

 protected:
  void Start() override {
    if (manager) manager->DoMuseoScrollFromIntro();
  }
};

// ---- animations ----

std::shared_ptr<const engine::AnimatorController> SwatchAnimator() {
  // The swatch grows to 1.22 when its "Selected" bool turns on and shrinks back when it turns off.
  // After the first selection it alternates between Selected and Deselected and doesn't return to
  // Idle.
  auto up = std::make_shared<AnimationClip>("Up", 0.15f);
  up->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.15f, {1.22f, 1.22f, 1}}}));
  auto down = std::make_shared<AnimationClip>("Down", 0.15f);
  down->AddTrack(PropertyTrack::Scale("", {{0, {1.22f, 1.22f, 1}}, {0.15f, {1, 1, 1}}}));
  auto c = std::make_shared<engine::AnimatorController>();
  // Idle has no clip, so swatches that were not selected yet rest at their own size; starting in
  // Deselected would make them all shrink from 1.22 as the easel appears.
  c->AddState("Idle", nullptr);
  c->AddState("Selected", up);
  c->AddState("Deselected", down);
  c->AddBool("Selected");
  c->AddTransition({.from = "Idle", .to = "Selected", .conditions = {{"Selected", engine::ConditionMode::If}}});
  c->AddTransition({.from = "Deselected", .to = "Selected", .conditions = {{"Selected", engine::ConditionMode::If}}});
  c->AddTransition(
      {.from = "Selected", .to = "Deselected", .conditions = {{"Selected", engine::ConditionMode::IfNot}}});
  c->SetDefaultState("Idle");
  return c;
}

// The size panel is hidden by scaling it to zero, not by deactivating it, so its animator can
// still receive the next trigger. Both transitions leave from any state, and with
// canTransitionToSelf off a repeated "spawn" doesn't replay the pop on an open panel.
std::shared_ptr<const engine::AnimatorController> PanelAnimator() {
  auto spawn = std::make_shared<AnimationClip>("spawn", 0.3f);
  spawn->AddTrack(PropertyTrack::Scale("", {{0, {0, 0, 1}}, {0.2f, {1.08f, 1.08f, 1}}, {0.3f, {1, 1, 1}}}));
  auto hide = std::make_shared<AnimationClip>("disable", 0.2f);
  hide->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.2f, {0, 0, 1}}}));
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState("Hidden", hide);
  c->AddState("Shown", spawn);
  c->AddTrigger("spawn");
  c->AddTrigger("disable");
  c->AddTransition({.fromAnyState = true, .to = "Shown", .conditions = {{"spawn"}}, .canTransitionToSelf = false});
  c->AddTransition({.fromAnyState = true, .to = "Hidden", .conditions = {{"disable"}}, .canTransitionToSelf = false});
  c->SetDefaultState("Hidden");
  return c;
}

// ---- the gallery ----

struct Gallery {
  GameObject* layer = nullptr;
  engine::ScrollRect* scroll = nullptr;
  GameObject* firstPage = nullptr;
};

Gallery MakeGallery(GameObject* canvas, const Art& art, Manager manager) {
  Gallery g;
  g.layer = Stretched("PaintSelector", canvas);
  // Rounds up so that an odd last page still gets a column: 16 pages give (16 + 1) / 2 = 8, and 17
  // would give 9.
  const int columns = (static_cast<int>(art.pages.size()) + kGalleryRows - 1) / kGalleryRows;
  const float height = kGalleryRows * kThumb + (kGalleryRows + 1) * kThumbGap;
  GameObject* viewport = Placed("Museo", g.layer, {0.5f, 0.5f}, {0, -40}, {0, height});
  // The viewport is re-anchored to span the screen's width. Its size is set again afterwards
  // because, with stretched anchors, the 0 means no width beyond the parent's.
  Rt(viewport).SetAnchors({0, 0.5f}, {1, 0.5f});
  Rt(viewport).SetSizeDelta({0, height});
  // Nearly transparent, yet still a graphic that touches can hit, so a drag that starts between
  // two pages scrolls the wall as well.
  viewport->AddComponent<engine::Image>()->color = Color(1, 1, 1, 0.001f);  // drags anywhere on the wall
  viewport->AddComponent<engine::RectMask2D>();
  GameObject* content = Ui("Content", viewport);
  Rt(content).SetAnchors({0, 0}, {0, 1});
  // With anchor and pivot on the left edge, x = 0 shows the first column and negative values bring
  // in later ones. The manager's scroll start positions are given as x values of this kind.
  Rt(content).SetPivot({0, 0.5f});
  Rt(content).SetSizeDelta({columns * (kThumb + kThumbGap) + kThumbGap, 0});
  Rt(content).SetAnchoredPosition({0, 0});
  g.scroll = viewport->AddComponent<engine::ScrollRect>();
  g.scroll->content = &Rt(content);
  g.scroll->viewport = &Rt(viewport);
  g.scroll->vertical = false;
  g.scroll->movementType = engine::ScrollRect::Movement::Elastic;
  for (int i = 0; i < static_cast<int>(art.pages.size()); ++i) {
    // Pages fill the wall column by column: page 0 is top left, page 1 below it, page 2 starts the
    // next column. Page 3 has column 1 and row 1, so its centre is 50 + 490 + 220 = 760 right of
    // and 760 below the content's top left corner.
    const int column = i / kGalleryRows, row = i % kGalleryRows;
    const Vec2 at{kThumbGap + column * (kThumb + kThumbGap) + kThumb / 2,
                  -(kThumbGap + row * (kThumb + kThumbGap) + kThumb / 2)};
    GameObject* page = Placed("Page" + std::to_string(i), content, kTopLeft, at, {kThumb + 24, kThumb + 24});
    Sliced(page, art.panel, 40, 0.5f);
    GameObject* picture = Stretched("Painting", page, {0, 0}, {1, 1}, {18, 18}, {18, 18});
    engine::Image* image = Picture(picture, engine::Texture::White(), Color::White(), false);
    auto* thumb = picture->AddComponent<Paint_LoadPaintedSprite>();
    thumb->image = image;
    thumb->imageIndex = i;
    // The outline is a child of the painting's image, so it is drawn over the colours.
    Picture(Stretched("Outline", picture), art.pageThumbnails[static_cast<size_t>(i)]);
    image->raycastTarget = true;
    auto* button = page->AddComponent<engine::Button>();
    button->onClick.Add([manager, i] {
      if (manager) manager->LoadLevel(i);
    });
    page->AddComponent<Squash>();
    if (i == 0) g.firstPage = page;
  }
  return g;
}

// ---- the easel ----

struct Easel {
  GameObject* layer = nullptr;
  GameObject* area = nullptr;
  engine::Image* painting = nullptr;
  engine::Image* outline = nullptr;
  engine::Animator* sizePanel = nullptr;
  GameObject* particleMenu = nullptr;
};

// The surface takes paint; its frame is a control laid over it (no paint
// there: a stroke that starts on the frame waits until it reaches the picture).
void AddSurfaceColliders(GameObject* area) {
  // The surface's collider covers the frame as well: 960 + 2 * 36 = 1032 on each side. The border
  // strips therefore overlap it, and the tag on the strips is what tells the frame from paper.
  const float outer = kPaintSide + 2 * kFrameBorder;
  GameObject* surface = Stretched("Surface", area);
  surface->SetLayer(kDrawingLayer);
  surface->AddComponent<engine::BoxCollider2D>(Vec2{outer, outer});
  GameObject* frame = Stretched("FrameEdges", area);
  // On the same layer as the surface, since Drawing_Layers holds that one layer; on another, a
  // touch query using that mask would miss the frame and find just the surface under it.
  frame->SetLayer(kDrawingLayer);
  frame->SetTag(kNotPaintableTag);
  // The distance from the centre to the middle of a border strip: (960 + 36) / 2 = 498, so a strip
  // reaches from 480 to 516.
  const float mid = (kPaintSide + kFrameBorder) / 2;
  for (Vec2 side : {Vec2{0, 1}, Vec2{0, -1}, Vec2{1, 0}, Vec2{-1, 0}}) {
    const Vec2 size = side.x != 0 ? Vec2{kFrameBorder, outer} : Vec2{outer, kFrameBorder};
    frame->AddComponent<engine::BoxCollider2D>(size)->SetOffset(side * mid);
  }
}

void PaletteRow(GameObject* parent, const Art& art, int first, int count, float y) {
  const auto& colours = paint::Palette();
  for (int k = 0; k < count; ++k) {
    const int i = first + k;
    // Centres the row on the screen with a step of 132 + 14 = 146: seven swatches run from -438 to
    // 438.
    const float x = (static_cast<float>(k) - (count - 1) / 2.0f) * (kSwatch + 14);
    // A swatch picks its colour by its place among its siblings, so the swatches must be created
    // in palette order and the parent must hold nothing else before them.
    GameObject* swatch = Placed("Colour" + std::to_string(i), parent, {0.5f, 0}, {x, y}, {kSwatch, kSwatch});
    engine::Image* image = Picture(swatch, art.blob, colours[static_cast<size_t>(i)]);
    image->raycastTarget = true;
    auto* button = swatch->AddComponent<BotonColorScript>();
    button->anim = swatch->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = SwatchAnimator()});
    button->status = i == 0;
    swatch->AddComponent<Squash>();
  }
}

GameObject* ToolButton(GameObject* parent, const std::string& name, std::shared_ptr<Texture> icon, Vec2 at,
                       std::function<void()> onClick) {
  GameObject* o = Placed(name, parent, {0.5f, 0}, at, {kToolSide, kToolSide});
  Picture(o, Texture::Load("ui/panel"))->raycastTarget = true;  // the plate
  Picture(Stretched("Icon", o, {0.14f, 0.14f}, {0.86f, 0.86f}), std::move(icon));
  o->AddComponent<engine::Button>()->onClick.Add(std::move(onClick));
  o->AddComponent<Squash>();
  return o;
}

Easel MakeEasel(GameObject* canvas, const Art& art, Manager manager) {
  Easel s;
  s.layer = Stretched("GameCanvas", canvas);
  AddNestedCanvas(s.layer, kGameOrder);
  const float outer = kPaintSide + 2 * kFrameBorder;
  GameObject* frame = Placed("Frame", s.layer, kPaintAnchor, kPaintAt, {outer, outer});
  Sliced(frame, art.panel, 60, 0.6f);
  // PaintFit maps exactly this rectangle to the brush camera, so it must stay the size of the
  // painting without the frame; otherwise strokes would appear beside the finger.
  s.area = Placed("PaintArea", s.layer, kPaintAnchor, kPaintAt, {kPaintSide, kPaintSide});
  GameObject* chasis = Stretched("Painting", s.area);
  chasis->SetTag(kCarChasisTag);
  s.painting = Picture(chasis, engine::Texture::White(), Color::White(), false);
  // Starts without a picture; the manager holds this image as plantillaImg, for the outline of the
  // page that is open.
  s.outline = Picture(Stretched("Outline", s.area), std::shared_ptr<Texture>{});
  AddSurfaceColliders(s.area);

  GameObject* tools = Stretched("Tools", s.layer);
  const float step = kToolSide + 70;
  ToolButton(tools, "Gallery", art.gallery, {-1.5f * step, kToolsY},
             Call(manager, &PaintMiniGameScript::PaintSelectorButtonClicked));
  ToolButton(tools, "Brushes", art.brushMenu, {-0.5f * step, kToolsY},
             Call(manager, &PaintMiniGameScript::OpenParticlesMenu));
  ToolButton(tools, "Sizes", art.sizes, {0.5f * step, kToolsY},
             Call(manager, &PaintMiniGameScript::ChangeSetBrushPanelStatus));
  ToolButton(tools, "Erase", art.erase, {1.5f * step, kToolsY}, Call(manager, &PaintMiniGameScript::ChangeDrawing));

  GameObject* palette = Stretched("Palette", s.layer);
  const int n = static_cast<int>(paint::Palette().size());
  PaletteRow(palette, art, 0, std::min(n, kSwatchesPerRow), kPaletteTopY);
  // The second row takes what is left, 14 - 7 = 7 swatches. With fewer than seven colours the
  // count is negative and the loop makes none.
  PaletteRow(palette, art, kSwatchesPerRow, n - kSwatchesPerRow, kPaletteTopY - kPaletteRowGap);

  // The sizes pop up over the palette: three dabs, small to large.
  GameObject* sizes = Placed("BrushSizePanel", s.layer, {0.5f, 0}, {0, kPaletteTopY - kPaletteRowGap / 2}, {760, 300});
  // The panel's plate catches touches, so a tap between the dabs doesn't select a palette colour
  // lying under it.
  Sliced(sizes, art.panel, 60, 0.6f)->raycastTarget = true;
  for (int i = 0; i < 3; ++i) {
    // The dabs are 70, 125 and 180 units wide, at x = -230, 0 and 230. They show the order of the
    // sizes, not their true scale.
    const float side = 70 + 55 * static_cast<float>(i);
    GameObject* dot = Placed("Size" + std::to_string(i), sizes, {0.5f, 0.5f}, {(i - 1) * 230.0f, 0}, {side, side});
    Picture(dot, Texture::Load("fx/dot"), kInk)->raycastTarget = true;
    const float size = kBrushSizes[i];
    dot->AddComponent<engine::Button>()->onClick.Add([manager, size] {
      if (manager) manager->SetBrushSize(size);
    });
    dot->AddComponent<Squash>();
  }
  sizes->transform().SetLocalScale({0, 0, 1});
  sizes->AddComponent<engine::CanvasGroup>(1.0f, true, false);
  s.sizePanel = sizes->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = PanelAnimator()});
  return s;
}

GameObject* MakeParticleMenu(GameObject* canvas, const Art& art, Manager manager) {
  kit::DimmedPanel menu = MakeDimmedPanel(canvas, "ParticleMenu", kMenuOrder, art.panel, 60, 0.8f, {0, 0}, {900, 660});
  for (int i = 0; i < paint::kBrushes; ++i) {
    // Three brushes to a row: brush 0 is at (-260, 140), and brush 4 at (0, -140).
    const Vec2 at{(i % 3 - 1) * 260.0f, (i < 3 ? 1 : -1) * 140.0f};
    GameObject* b = Placed("Brush" + std::to_string(i), menu.panel, {0.5f, 0.5f}, at, {210, 210});
    Picture(b, art.brushIcons[static_cast<size_t>(i)])->raycastTarget = true;
    b->AddComponent<engine::Button>()->onClick.Add([manager, i] {
      if (!manager) return;
      manager->ChangeParticles(i);
      manager->ChangeBrush(i);
      manager->CloseParticlesMenu();
    });
    b->AddComponent<Squash>();
  }
  // A tap on the dim beside the panel closes the menu too.
  if (auto* dim = menu.layer->transform().GetChild(0)) {
    dim->gameObject().AddComponent<engine::Button>()->onClick.Add(
        Call(manager, &PaintMiniGameScript::CloseParticlesMenu));
  }
  menu.layer->SetActive(false);
  return menu.layer;
}

// The world side: the drawing surface the brushes live under, and the camera
// that draws them into the painting.
struct Lienzo {
  GameObject* root = nullptr;
  GameObject* target = nullptr;
  engine::Camera* camera = nullptr;
};

Lienzo MakeLienzo(engine::Engine& e, const std::shared_ptr<engine::RenderTarget>& painting, GameObject* area) {
  Lienzo l;
  l.root = e.CreateObject("Lienzo");
  l.target = e.CreateObject("PaintTarget", l.root);
  l.target->SetTag(kPaintTargetTag);
  GameObject* cam = e.CreateObject("BrushCamera", l.root);
  l.camera = cam->AddComponent<engine::Camera>();
  // The manager holds the same render target, so what this camera draws is what a bake reads.
  l.camera->targetTexture = painting;
  l.camera->clearFlags = engine::Camera::Clear::Nothing;  // the strokes pile up in the painting
  // Sees the brush layer alone, while the scene's main camera leaves that layer out. Particles or
  // child emitters put on another layer would show on screen and be missing from the painting.
  l.camera->cullingMask = 1u << kBrushLayer;
  auto* fit = l.root->AddComponent<PaintFit>();
  fit->area = area;
  fit->brushCamera = l.camera;
  return l;
}

void EnsurePhysics(engine::Engine& e) {
  // An existing physics world is kept as it is. The colliders sit on canvas objects, so a new
  // world gets the canvas-to-world mapping, which lets them be tested in world coordinates.
  if (!e.FindSystem<engine::PhysicsWorld>()) e.AddSystem<engine::PhysicsWorld>().SetObjectSpace(engine::CanvasToWorld);
}

}  // namespace

void BuildPaintScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  EnsurePhysics(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt(row));

  engine::Camera* camera = SceneCamera(e, kSkyLight);
  // Without this mask the live particles would be drawn on the screen as well as into the
  // painting.
  camera->cullingMask = ~(1u << kBrushLayer);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0)->gameObject();
  SkyBackdrop(canvas, {0.5f, 0});

  GameObject* managerObject = e.CreateObject("PaintGame");
  PaintMiniGameScriptSettings s;
  // Begins as white paper, because the brush camera doesn't clear it before drawing.
  s.RTexture = std::make_shared<engine::RenderTarget>(paint::kPictureSide, paint::kPictureSide, Color::White());
  Manager manager;
  // The manager comes first so every control can hold it; its settings are filled below.
  auto* script = managerObject->AddComponent<PaintMiniGameScript>();
  manager = script;

  Gallery gallery = MakeGallery(canvas, *art, manager);
  Easel easel = MakeEasel(canvas, *art, manager);
  GameObject* particleMenu = MakeParticleMenu(canvas, *art, manager);
  // Comes after the easel, whose painting area the brush camera has to follow.
  Lienzo lienzo = MakeLienzo(e, s.RTexture, easel.area);

  s.target = lienzo.target;
  s.paintableSpriteRenderer = easel.painting;
  s.spriteList = art->pages;
  s.plantillaImg = easel.outline;
  s.instTrails = BrushTemplates();
  s.coloresSelector = paint::Palette();
  s.Drawing_Layers = 1u << kDrawingLayer;
  s.paintSelector = gallery.layer;
  s.lienzo = lienzo.root;
  s.gameCanvas = easel.layer;
  s.fadeCanvasGroup = FadeCover(e, kPaper);
  s.museoScrollRect = gallery.scroll;
  s.brushSizePanel = easel.sizePanel;
  s.menuSelectorDeParticulas = particleMenu;
  s.musicloop = art->music;
  s.lapizLoop = art->spray;
  s.buttonSound = art->click;
  s.eraseSound = art->eraser;
  // Overwrites the manager's whole settings part, so fields not set above take their defaults,
  // brushCounter = 0 among them. It is a copy: a change to s after this line doesn't reach the
  // manager.
  static_cast<PaintMiniGameScriptSettings&>(*script) = s;
  // The scene opens on the gallery, so the world side and the easel are switched off once they are
  // fully built.
  lienzo.root->SetActive(false);
  easel.layer->SetActive(false);

  GameObject* hintLayer = Stretched("Hint", canvas);
  AddNestedCanvas(hintLayer, kHintOrder);
  auto* hint = hintLayer->AddComponent<PaintHint>();
  hint->manager = manager;
  GameObject* tapHand = Placed("TapHand", hintLayer, {0.5f, 0.5f}, {-215, 105}, {240, 240});
  Picture(tapHand, art->hand);
  // Placed under the painting area, so its wave is measured from the picture's centre and it
  // disappears with the easel. Its own nested canvas lifts it to the hint order, above the
  // outline.
  GameObject* drawHand = Placed("DrawHand", easel.area, {0.5f, 0.5f}, {0, 0}, {240, 240});
  Picture(drawHand, art->hand);
  AddNestedCanvas(drawHand, kHintOrder);
  // Both hands start hidden, so neither shows before PaintHint's first Update decides; that
  // behaviour sits on the layer, which stays active, and so it can switch them on again.
  tapHand->SetActive(false);
  drawHand->SetActive(false);
  hint->tapHand = tapHand;
  hint->drawHand = drawHand;
  Handle<PaintHint> hintTarget = hint;

  GameObject* bar = TopBarLayer(canvas, kTopBarOrder);
  AddHomeButton(bar, Call(manager, &PaintMiniGameScript::GoHome));
  AddHelpButton(bar, [hintTarget] {
    if (hintTarget) hintTarget->Show();
  });
  managerObject->AddComponent<minigame::BackKey>(Call(manager, &PaintMiniGameScript::BackButtonPress));
  managerObject->AddComponent<StartPaint>()->manager = manager;
}

}  // namespace cloudhop
