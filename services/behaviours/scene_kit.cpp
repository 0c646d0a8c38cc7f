/*
 * Builds the common pieces of scenes: placed and stretched UI objects, pictures, buttons, skies,
 * canvases, cameras, fades and pop-in panels. The small helpers carry the larger ones: Ui and Rt
 * make and reach a rectangle, Anchor and Stretched lay it out, and Picture or Sliced give it an
 * image. Skies are laid out in the pixels of one design picture and then mapped to a rectangle or
 * to world units. The Apply methods fit a picture to its current rectangle or camera view, while
 * the tween helpers animate what the builders made.
 */
#include "services/behaviours/scene_kit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/color_target.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/engine_tweens.h"

namespace cloudhop::kit {

CommonPictures LoadCommonPictures() {
  CommonPictures p;
  p.panel = engine::Texture::Load("ui/panel");
  p.ok = engine::Texture::Load("ui/button_ok");
  p.hand = engine::Texture::Load("tutorial/hand_up");
  p.handDown = engine::Texture::Load("tutorial/hand_down");
  p.star = engine::Texture::Load("fx/star");
  p.starWhite = engine::Texture::Load("fx/star_white");
  p.dot = engine::Texture::Load("fx/dot");
  p.shine = engine::Texture::Load("fx/shine");
  for (const char* c : kConfettiPictures) p.confetti.push_back(engine::Texture::Load(c));
  return p;
}

engine::RectTransform& Rt(engine::GameObject* object) { return engine::EnsureRectTransform(*object); }

engine::GameObject* Ui(const std::string& name, engine::GameObject* parent) {
  return engine::CreateUiObject(name, parent, parent->engine());
}

engine::GameObject* Node(engine::GameObject* parent, std::string name) {
  return engine::CreateUiObject(std::move(name), parent, parent->engine());
}

// Both anchors are the same point, so the size delta is the whole size and `pos` is the offset of
// the object's middle from that point.
engine::GameObject* Anchor(engine::GameObject* object, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  engine::RectTransform& rt = Rt(object);
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return object;
}

engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size) {
  return Anchor(Ui(name, parent), anchor, pos, size);
}

engine::Image* Picture(engine::GameObject* o, std::shared_ptr<engine::Texture> texture, engine::Color tint, bool fit) {
  auto* image = o->AddComponent<engine::Image>(std::move(texture), tint);
  image->preserveAspect = fit;
  // Pictures made here are decoration and let touches through; the buttons add their image
  // themselves and do not clear this flag.
  image->raycastTarget = false;
  return image;
}

engine::Image* Picture(engine::GameObject* o, std::string_view resource, bool fit) {
  return Picture(o, engine::Texture::Load(resource), engine::Color::White(), fit);
}

// Finds the part of a picture, in its own pixels, that fills a rectangle without distortion. A
// 1080 x 1920 picture on a 1080 x 1080 rectangle has scale 1 and keeps 1080 x 1080 pixels; focus
// 0.5 puts the window at y 420, focus 0 at the top.
SDL_Rect CoverWindow(engine::Vec2 picture, engine::Vec2 rect, engine::Vec2 focus) {
  // A rectangle not laid out yet has no shape to match, so the whole picture is the answer and
  // nothing is divided by zero.
  if (picture.x <= 0 || picture.y <= 0 || rect.x <= 0 || rect.y <= 0)
    return {0, 0, int(std::max(picture.x, 0.0f)), int(std::max(picture.y, 0.0f))};
  const float scale = std::max(rect.x / picture.x, rect.y / picture.y);  // picture to rectangle
  // Rounding could go a pixel past the picture, hence the cap at its own size.
  const float w = std::min(picture.x, std::round(rect.x / scale)), h = std::min(picture.y, std::round(rect.y / scale));
  const float x = std::round((picture.x - w) * engine::Clamp01(focus.x));
  const float y = std::round((picture.y - h) * engine::Clamp01(focus.y));
  return {int(x), int(y), int(w), int(h)};
}

void CoverPicture::Apply() {
  auto* image = GetComponent<engine::Image>();
  if (!image || !image->texture) return;
  const engine::Vec2 picture{float(image->texture->width()), float(image->texture->height())};
  const SDL_Rect window =
      CoverWindow(picture, engine::Vec2{Rt(&gameObject()).rect().width, Rt(&gameObject()).rect().height}, focus);
  const auto& old = image->sourceRect;
  // Nothing is written while the window stays the same, so calling this again without a change of
  // size, texture or focus leaves the image untouched.
  if (old && old->x == window.x && old->y == window.y && old->w == window.w && old->h == window.h) return;
  image->sourceRect = window;
}

void CoverCameraView::Apply() {
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  engine::Camera* camera = engine::Camera::main();
  if (!sprite || !camera) return;
  const engine::Vec2 size = sprite->size();
  if (size.x <= 0 || size.y <= 0) return;
  const engine::Rect view = camera->view().worldRect();
  // The larger ratio covers both axes: a 1 x 2 sprite on a 6 x 10 view takes max(6, 5) = 6 and
  // becomes 6 x 12. The smaller one would leave a bare strip.
  const float scale = std::max(view.width / size.x, view.height / size.y);
  // Only x and y follow the camera; z is kept, as it may decide what the sprite is drawn behind.
  transform().SetPosition({view.Center().x, view.Center().y, transform().position().z});
  transform().SetLocalScale({scale, scale, 1});
}

engine::Image* Backdrop(engine::GameObject* parent, std::shared_ptr<engine::Texture> texture, engine::Vec2 focus,
                        engine::Vec2 insetMin, engine::Vec2 insetMax) {
  engine::GameObject* o = Stretched("Background", parent, {0, 0}, {1, 1}, insetMin, insetMax);
  engine::Image* image = Picture(o, std::move(texture), engine::Color::White(), false);
  o->AddComponent<CoverPicture>()->focus = focus;
  return image;
}

namespace {

// Where the sun and the clouds are in the games' 1080 x 1920 sky.
constexpr engine::Vec2 kGamePicture{1080, 1920};
constexpr SkyPiece kGameSun{690, 100, 1, 1};
constexpr SkyPiece kGameClouds[] = {
    {90, 380, 1.2f, 1}, {560, 640, 0.9f, 0.9f}, {160, 1050, 1, 0.85f}, {640, 1400, 1.3f, 0.8f}};

// Takes shares of the sky's height, 0 at the top and 1 at the bottom. A window over the middle
// half passes 0.25 and 0.75 and gets the colours at those heights, so a cropped sky matches the
// full one.
engine::VerticalGradient SkyBetween(float top, float bottom) {
  const engine::VerticalGradient& sky = kSkyGradient;
  return {engine::Color::Lerp(sky.top, sky.bottom, top), engine::Color::Lerp(sky.top, sky.bottom, bottom)};
}

}  // namespace

// Fits the gradient and the frame of sun and clouds to the same window of the sky picture, so that
// they stay in line with each other. A fixed `window` wins over the one worked out from size and
// focus.
void SkyLayers::Apply() {
  const engine::Rect rect = Rt(&gameObject()).rect();
  const engine::Vec2 size{rect.width, rect.height};
  const SDL_Rect shown = window ? *window : CoverWindow(picture, size, focus);
  const bool same = size.x == size_.x && size.y == size_.y && shown.x == shown_.x && shown.y == shown_.y &&
                    shown.w == shown_.w && shown.h == shown_.h;
  // An empty window would be a divisor below. Returning before size_ and shown_ are stored means
  // such a call is not remembered as done.
  if (same || shown.w <= 0 || shown.h <= 0 || picture.y <= 0) return;
  size_ = size;
  shown_ = shown;
  if (auto* image = GetComponent<engine::Image>())
    image->gradient = SkyBetween(float(shown.y) / picture.y, float(shown.y + shown.h) / picture.y);
  if (!frame) return;
  // The picture's scale on each axis: the window shown fills the rectangle.
  const float sx = size.x / float(shown.w), sy = size.y / float(shown.h);
  // The frame stands for the whole picture, not just the part shown. With 1080 x 1080 pixels from
  // y 420 in a 540 x 540 rectangle, both scales are 0.5: the frame is 540 x 960 and moves up 210,
  // which puts the hidden top above the edge.
  engine::RectTransform& placed = Rt(frame.get());
  placed.SetAnchors(kTopLeft, kTopLeft);
  placed.SetPivot(kTopLeft);
  placed.SetSizeDelta({picture.x * sx, picture.y * sy});
  placed.SetAnchoredPosition({-float(shown.x) * sx, float(shown.y) * sy});
}

engine::GameObject* SkyPicture(engine::GameObject* frame, std::string name, std::string_view resource,
                               engine::Vec2 picture, engine::Vec2 box, SkyPiece piece) {
  engine::GameObject* o = Node(frame, std::move(name));
  const float right = piece.x + box.x * piece.scale, bottom = piece.y + box.y * piece.scale;
  engine::RectTransform& rt = Rt(o);
  // Anchors are shares of the frame, so the piece moves and grows with it and needs no offsets.
  // Picture y runs down and anchor y runs up, hence the 1 minus: a top at 480 of 1920 becomes an
  // anchor of 0.75.
  rt.SetAnchors({piece.x / picture.x, 1 - bottom / picture.y}, {right / picture.x, 1 - piece.y / picture.y});
  rt.SetSizeDelta({0, 0});
  rt.SetAnchoredPosition({0, 0});
  Picture(o, engine::Texture::Load(resource), engine::Color(1, 1, 1, piece.alpha), false);
  return o;
}

namespace {

// The sky's layers on `o`: its gradient, and the sun and the clouds in a
// frame; with `clip`, inside a clip of the rectangle, for a window whose
// edges show (a full-screen sky's pieces cut off lie off the screen).
SkyLayers* SkyOn(engine::GameObject* o, bool clip) {
  engine::Image* image = Picture(o, nullptr, engine::Color::White(), false);
  image->gradient = SkyBetween(0, 1);
  engine::GameObject* holder = o;
  // The holder sits between the object and the frame, so the mask cuts the sun and the clouds
  // while the gradient, on the object itself, already fits.
  if (clip) {
    holder = Stretched("SkyClip", o);
    holder->AddComponent<engine::RectMask2D>();
  }
  engine::GameObject* frame = Stretched("Sky", holder);
  SkyPicture(frame, "Sun", "bg/sun", kGamePicture, kSunBox, kGameSun);
  int n = 0;
  for (const SkyPiece& cloud : kGameClouds)
    SkyPicture(frame, "Cloud" + std::to_string(++n), "bg/cloud", kGamePicture, kCloudBox, cloud);
  auto* layers = o->AddComponent<SkyLayers>();
  layers->picture = kGamePicture;
  layers->frame = frame;
  return layers;
}

}  // namespace

engine::Image* SkyBackdrop(engine::GameObject* parent, engine::Vec2 focus, engine::Vec2 insetMin,
                           engine::Vec2 insetMax) {
  engine::GameObject* o = Stretched("Background", parent, {0, 0}, {1, 1}, insetMin, insetMax);
  // Only the focus is set, so the part shown is worked out again from the rectangle's size;
  // SkyWindow pins it instead.
  SkyOn(o, false)->focus = focus;
  return o->GetComponent<engine::Image>();
}

engine::Image* SkyWindow(engine::GameObject* object, SDL_Rect window) {
  SkyOn(object, true)->window = window;
  return object->GetComponent<engine::Image>();
}

namespace {

// A sprite of the sky at `piece` on `background`, whose sprite is the whole
// sky picture (pivot in the middle), its size `box` picture pixels at scale 1.
void SkySprite(engine::GameObject* background, std::string name, std::string_view resource, engine::Vec2 box,
               SkyPiece piece, int order) {
  engine::GameObject* o = engine::CreateObject(std::move(name), background);
  auto* sprite = o->AddComponent<engine::SpriteRenderer>(engine::Texture::Load(resource));
  const float unit = kGamePicture.x;  // picture pixels per world unit: the sky is one unit wide
  if (sprite->texture && sprite->texture->width() > 0)
    sprite->pixelsPerUnit = float(sprite->texture->width()) / box.x * unit;
  sprite->color = engine::Color(1, 1, 1, piece.alpha);
  sprite->sortingOrder = order;
  sprite->raycastTarget = false;
  const engine::Vec2 centre{piece.x + box.x * piece.scale / 2, piece.y + box.y * piece.scale / 2};
  // From picture pixels, y down from the top left, to units around the middle, y up: (540, 960)
  // becomes (0, 0), and a centre at y 0 lies 960 / 1080, about 0.89, above it.
  o->transform().SetLocalPosition({centre.x / unit - 0.5f, (kGamePicture.y / 2 - centre.y) / unit, 0});
  o->transform().SetLocalScale({piece.scale, piece.scale, 1});
}

}  // namespace

// The sun and the clouds are children of the background, so moving or scaling the background
// carries the whole sky.
void SkySprites(engine::GameObject* background, int order) {
  auto* sky = background->AddComponent<engine::SpriteRenderer>(engine::Texture::Load("bg/sky_gradient"));
  // As wide as one world unit, however many pixels the small picture has.
  if (sky->texture && sky->texture->width() > 0) sky->pixelsPerUnit = float(sky->texture->width());
  sky->sortingOrder = order;
  sky->raycastTarget = false;
  SkySprite(background, "Sun", "bg/sun", kSunBox, kGameSun, order);
  int n = 0;
  for (const SkyPiece& cloud : kGameClouds)
    SkySprite(background, "Cloud" + std::to_string(++n), "bg/cloud", kCloudBox, cloud, order);
}

engine::Rect ScreenRect(engine::GameObject* object) {
  const engine::Canvas* canvas = engine::FindCanvas(*object);
  // Starts inside out, so the first corner sets both bounds. All the corners are taken because a
  // turned object's extremes can be at any of them.
  engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (engine::Vec3 corner : Rt(object).GetWorldCorners()) {
    // Without a canvas there is nothing to convert with, and the world position counts as the
    // screen position.
    const engine::Vec2 p = canvas ? canvas->WorldToScreen(corner) : corner.xy();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

engine::Text* Label(engine::GameObject* object, std::string text, float size, engine::Color color, bool bold) {
  engine::TextSettings settings;
  settings.fontSize = size;
  settings.bold = bold;
  settings.alignment = engine::TextAnchor::MiddleCenter;
  return object->AddComponent<engine::Text>(std::move(text), settings, color);
}

engine::Image* Sliced(engine::GameObject* o, std::shared_ptr<engine::Texture> texture, float border, float scale) {
  auto* image = o->AddComponent<engine::Image>(std::move(texture));
  image->type = engine::ImageType::Sliced;
  image->border = {border, border, border, border};
  image->borderScale = scale;
  image->raycastTarget = false;
  return image;
}

engine::Button* RoundButton(engine::GameObject* o, std::shared_ptr<engine::Texture> texture) {
  o->AddComponent<engine::Image>(std::move(texture))->preserveAspect = true;
  return o->AddComponent<engine::Button>();
}

// `at` is the button's middle measured from the parent's top left corner with y up, so a place
// below the top edge has a negative y.
engine::Button* RoundButton(engine::GameObject* parent, std::string name, std::string_view picture, engine::Vec2 at,
                            float size, std::function<void()> onClick) {
  engine::GameObject* object = Anchor(Node(parent, std::move(name)), kTopLeft, at, {size, size});
  engine::Button* button = RoundButton(object, engine::Texture::Load(picture));
  button->onClick.Add(std::move(onClick), button);
  return button;
}

void AddNestedCanvas(engine::GameObject* o, int order) {
  engine::CanvasSettings s;
  // Lets the layer sort by its own order instead of by its place under the parent canvas.
  s.overrideSorting = true;
  s.sortingOrder = order;
  o->AddComponent<engine::Canvas>(s);
}

engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent, engine::Vec2 anchorMin,
                              engine::Vec2 anchorMax, engine::Vec2 insetMin, engine::Vec2 insetMax) {
  engine::GameObject* o = Ui(name, parent);
  engine::RectTransform& rt = Rt(o);
  rt.SetAnchors(anchorMin, anchorMax);
  rt.SetPivot({0.5f, 0.5f});
  rt.SetOffsetMin(insetMin);
  // Insets count inwards on all sides, while the maximum offset counts outwards, hence the signs:
  // an inset of (10, 20) becomes an offset of (-10, -20).
  rt.SetOffsetMax({-insetMax.x, -insetMax.y});
  return o;
}

engine::Camera* SceneCamera(engine::Engine& engine, engine::Color background) {
  engine::GameObject* o = engine.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  auto* camera = o->AddComponent<engine::Camera>();
  camera->orthographicSize = 5;
  camera->backgroundColor = background;
  return camera;
}

engine::Canvas* RootCanvas(engine::Engine& engine, std::string name, int sortingOrder, engine::Camera* camera) {
  engine::GameObject* o = engine::CreateUiObject(std::move(name), nullptr, engine);
  engine::CanvasSettings s{.sortingOrder = sortingOrder};
  // Without a camera the settings keep their default render mode, and the canvas gets a null
  // camera.
  if (camera) s.renderMode = engine::RenderMode::ScreenSpaceCamera;
  auto* canvas = o->AddComponent<engine::Canvas>(s);
  canvas->worldCamera = camera;
  return canvas;
}

void EnsureSceneSystems(engine::Engine& engine) {
  // Safe to call again from another scene: the tween system is added only when the engine has
  // none.
  if (!engine.FindSystem<engine::TweenSystem>()) engine.AddSystem<engine::TweenSystem>();
  engine::UiSystem::Ensure(engine);
  engine::EventSystem::Ensure(engine);
}

engine::CanvasGroup* FadeCover(engine::Engine& engine, engine::Color color) {
  engine::GameObject* cover = Stretched("Cover", &RootCanvas(engine, "FadeCanvas", 100)->gameObject());
  cover->AddComponent<engine::Image>()->color = color;  // takes every touch while it shows
  auto* group = cover->AddComponent<engine::CanvasGroup>(0.0f);
  // Starts inactive and at alpha 0, so it neither shows nor blocks touches until the caller
  // switches it on and fades the group in.
  cover->SetActive(false);
  return group;
}

void InstallUiColorTargets() {
  // A static local is initialised once, so calling this for each scene still registers a single
  // finder.
  static const bool installed = [] {
    engine::AddColorTargetFinder([](engine::GameObject& object) -> engine::ColorAccess {
      auto* graphic = object.GetComponent<engine::Graphic>();
      if (!graphic) return {};
      // The accessors may be kept longer than the graphic lives, so they hold a handle: once it is
      // empty, reading gives a clear colour and writing does nothing.
      engine::Handle<engine::Graphic> g(graphic);
      return {[g] { return g ? g->color : engine::Color::Clear(); },
              [g](engine::Color c) {
                if (g) g->color = c;
              }};
    });
    return true;
  }();
  (void)installed;
}

engine::Tween FadeColour(engine::Image& image, engine::Color to, float seconds) {
  // The accessors hold a plain pointer, so the image has to outlive the tween, which is tied to
  // the image's object.
  engine::Image* i = &image;
  return engine::tweens::Colour(
      image.gameObject(), [i] { return i->color; }, [i](engine::Color c) { i->color = c; }, to, seconds);
}

engine::Tween FadeAlpha(engine::CanvasGroup& group, float to, float seconds) {
  engine::CanvasGroup* g = &group;
  return engine::tweens::Float(
             group.gameObject(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, seconds)
      .SetEase(engine::Ease::Linear);
}

// Plays grow, sway and an optional shrink as separate tweens that overlap through their delays.
// Earlier tweens go first, or they would fight over the same scale and rotation.
void PicturePop(engine::Transform& t, const PicturePopSettings& s) {
  engine::tweens::Kill(t.gameObject());
  t.SetLocalScale({0, 0, 1});
  t.SetLocalRotation(s.startRotation);
  engine::tweens::Scale(t, 1.0f, s.growSeconds).SetEase(engine::Ease::OutBack).SetDelay(s.delay);
  // Yoyo swings between startRotation and 8 degrees and back, one way for each loop, so an even
  // number of sways ends at the starting angle.
  engine::tweens::Rotate(t, 8, s.swaySeconds)
      .SetEase(engine::Ease::InOutSine)
      .SetDelay(s.swayDelay)
      .SetLoops(s.sways, engine::LoopType::Yoyo);
  // A negative shrinkAt leaves the picture standing. Otherwise it counts from the call, not from
  // the end of the growth, so it should be at least delay + growSeconds to keep the two scale
  // tweens apart.
  if (s.shrinkAt >= 0)
    engine::tweens::Scale(t, 0.0f, s.shrinkSeconds).SetEase(engine::Ease::InBack).SetDelay(s.shrinkAt);
}

DimmedPanel MakeDimmedPanel(engine::GameObject* parent, const std::string& name, int order,
                            std::shared_ptr<engine::Texture> paper, float border, float borderScale,
                            engine::Vec2 panelAt, engine::Vec2 panelSize) {
  engine::GameObject* layer = Stretched(name, parent);
  AddNestedCanvas(layer, order);
  auto* pop = layer->AddComponent<PopInPanel>();
  const engine::Color ink = palette::kInk;
  // Made before the panel, so as the earlier sibling it is drawn beneath it.
  auto* dim = Stretched("Dim", layer)->AddComponent<engine::Image>(nullptr, engine::Color(ink.r, ink.g, ink.b, 0.55f));
  dim->raycastTarget = true;  // nothing below takes touches while the panel shows
  pop->dim = dim;
  engine::GameObject* panel = Placed("Panel", layer, kCentre, panelAt, panelSize);
  Sliced(panel, std::move(paper), border, borderScale);
  pop->panel = panel;
  return {layer, panel, pop};
}

bool ShowAfresh(engine::GameObject* layer) {
  if (!layer) return false;
  // Switching off first makes OnEnable run even when the layer already shows, which is what
  // replays a PopInPanel's entrance.
  layer->SetActive(false);
  layer->SetActive(true);
  return true;
}

void FingerHand::Awake() {
  // The messages are matched by name, so a sender has to use exactly these two strings.
  OnMessage("HandFingerDown", [this] { HandFingerDown(); });
  OnMessage("HandFingerUp", [this] { HandFingerUp(); });
}

void FingerHand::HandFingerDown() {
  if (Hand) Hand->SetTexture(HandDownSprite);
}

void FingerHand::HandFingerUp() {
  if (Hand) Hand->SetTexture(HandUpSprite);
}

// Plays the entrance at every enabling: the dim fades in from clear while the panel grows from
// nothing. Each part is optional and is reset after its old tweens are killed, so reopening
// halfway starts cleanly from the beginning.
void PopInPanel::OnEnable() {
  if (engine::Image* d = dim.get()) {
    engine::tweens::Kill(d->gameObject());
    const engine::Color ink = palette::kInk;
    d->color = {ink.r, ink.g, ink.b, 0};
    // On unscaled time the entrance still plays while the game's time is stopped.
    FadeColour(*d, {ink.r, ink.g, ink.b, dimAlpha}, dimSeconds).SetUpdate(unscaledTime);
  }
  if (engine::GameObject* p = panel.get()) {
    engine::tweens::Kill(*p);
    p->transform().SetLocalScale({0, 0, 1});
    engine::tweens::Scale(p->transform(), 1.0f, popSeconds).SetEase(engine::Ease::OutBack).SetUpdate(unscaledTime);
  }
}

namespace {

engine::GameObject* TopBarButton(const char* name, engine::GameObject* parent, float side, std::string_view picture,
                                 std::function<void()> onClick) {
  // Distance from the screen's edges to the button's middle: a margin of 20 and a button of 100
  // would give 70. It hides the kit's own kCentre inside this function.
  constexpr float kCentre = kTopBarMargin + kTopBarButton / 2;
  engine::GameObject* o =
      Placed(name, parent, {side, 1}, {side == 0 ? kCentre : -kCentre, -kCentre}, {kTopBarButton, kTopBarButton});
  RoundButton(o, engine::Texture::Load(picture))->onClick.Add(std::move(onClick));
  return o;
}

}  // namespace

engine::GameObject* TopBarLayer(engine::GameObject* canvas, int order) {
  engine::GameObject* layer = Stretched("TopBar", canvas);
  AddNestedCanvas(layer, order);
  return layer;
}

engine::GameObject* AddHomeButton(engine::GameObject* parent, std::function<void()> onClick) {
  return TopBarButton("Home", parent, 0, "ui/button_home", std::move(onClick));
}

engine::GameObject* AddHelpButton(engine::GameObject* parent, std::function<void()> onClick) {
  return TopBarButton("Help", parent, 1, "ui/button_help", std::move(onClick));
}

TopBar AddTopBar(engine::GameObject* parent, std::function<void()> onHome, std::function<void()> onHelp) {
  TopBar bar;
  bar.home = AddHomeButton(parent, std::move(onHome));
  // An empty handler means no help button, and bar.help then keeps its default, so callers have to
  // check it before use.
  if (onHelp) bar.help = AddHelpButton(parent, std::move(onHelp));
  return bar;
}

}  // namespace cloudhop::kit
