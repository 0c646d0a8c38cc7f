/*
 * Builds a demonstration scene from pictures computed in code: sprites to drag and drop, text
 * sorted between sprites, touches decided by alpha, a picture mask and tiled images. The world
 * half is placed in world units and the canvas half in reference pixels, with RowY converting rows
 * so that both line up. Registration only stores the builder. When it runs, the event system,
 * physics and camera are set up before the objects that rely on them.
 */
#include "platform/world_events/engine_gallery.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/palette.h"
#include "platform/ui/ui.h"
#include "platform/world_events/world_raycaster.h"

namespace engine {
namespace {

using namespace palette;

// ---- pictures made here, so the scene needs no content ----

using Shade = std::function<Color(float x, float y)>;  // at a pixel centre, y down

// A square picture, shared while the scene holds it.
std::shared_ptr<Texture> Picture(const std::string& name, int size, const Shade& shade) {
  // Weak pointers let a texture go once nothing holds it, and the next request shades it again.
  // The name alone is the key, so a name must always stand for the same size and shade.
  static std::map<std::string, std::weak_ptr<Texture>> made;
  if (auto alive = made[name].lock()) return alive;
  Pixels p{size, size, std::vector<uint8_t>(size_t(size) * size * 4)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color c = shade(x + 0.5f, y + 0.5f);
      uint8_t* px = &p.rgba[(size_t(y) * size + x) * 4];
      // Writes red, green, blue and alpha in turn. Clamping comes first because the value has to
      // fit a byte; 0.5 becomes 128.
      for (float channel : {c.r, c.g, c.b, c.a}) *px++ = uint8_t(std::lround(Clamp01(channel) * 255));
    }
  auto t = Texture::FromPixels(p, "engine-gallery/" + name);
  made[name] = t;
  return t;
}

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, Clamp01(a)}; }

// White disc filling the picture, with a one-pixel soft edge.
std::shared_ptr<Texture> Disc() {
  // Alpha is the distance inwards from a radius of 63.5, clamped to 0..1: a point 63 pixels from
  // the centre gets 0.5, and one at 60 is opaque.
  return Picture("disc", 128,
                 [](float x, float y) { return Alpha(Color::White(), 63.5f - std::hypot(x - 64, y - 64)); });
}

// A ring: a disc with a round hole, the hole taking no touches.
std::shared_ptr<Texture> Ring() {
  return Picture("ring", 128, [](float x, float y) {
    float d = std::hypot(x - 64, y - 64);
    // Takes the distance to the nearer edge. At d = 20 the second term is -10.5, which clamps to a
    // clear hole; at d = 47 both are 16.5, so the band is opaque.
    return Alpha(Color::White(), std::min(63.5f - d, d - 30.5f));
  });
}

// A five-pointed star with a soft edge (the shape of the mask).
std::shared_ptr<Texture> Star() {
  return Picture("star", 256, [](float x, float y) {
    float dx = x - 128, dy = 128 - y, angle = std::atan2(dy, dx) + 3.14159265f / 2;
    float radius = 82 + 40 * std::cos(5 * angle);  // longest at the points
    // The radius swings between 42 and 122 pixels. Dividing by 3 spreads the fade over about three
    // pixels along it.
    return Alpha(Color::White(), (radius - std::hypot(dx, dy)) / 3);
  });
}

// Diagonal stripes in the palette (what the mask shows).
std::shared_ptr<Texture> Stripes() {
  return Picture("stripes", 256, [](float x, float y) {
    static constexpr Color kBands[] = {kCoral, kSun, kTeal, kViolet};
    // Each band covers 32 steps of x + y and the four colours repeat every 128: a sum of 100 picks
    // index 3, and a sum of 130 is back at index 0.
    return kBands[int((x + y) / 32) % 4];
  });
}

// One brick of a wall with its mortar, to be tiled.
std::shared_ptr<Texture> Brick() {
  return Picture("brick", 64, [](float x, float y) {
    // The upper course has its upright joint at the left edge and the lower one near the middle,
    // so the rows stay staggered when the picture is tiled.
    bool mortar = y < 4 || (y >= 30 && y < 34) || (y < 32 ? (x < 4) : (x >= 30 && x < 34));
    return mortar ? kPaper : (y < 32 ? kCoral : Color::Hex(0xE85A5A));
  });
}

// ---- the world ----

// A piece a finger carries; the slot it is dropped on turns green.
class CarriedSprite : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // The piece follows the pointer, so while it took touches it would be hit itself and cover the
  // slot at the moment of the drop.
  void OnBeginDrag(const PointerEventData&) override { GetComponent<SpriteRenderer>()->raycastTarget = false; }
  void OnDrag(const PointerEventData& e) override {
    // Only x and y follow the pointer; the piece keeps its own depth.
    transform().SetPosition({e.worldPosition.x, e.worldPosition.y, transform().position().z});
  }
  void OnEndDrag(const PointerEventData&) override { GetComponent<SpriteRenderer>()->raycastTarget = true; }
};

class DropSlot : public Behaviour, public IDropHandler {
 public:
  void OnDrop(const PointerEventData&) override {
    if (auto* s = GetComponent<SpriteRenderer>()) s->color = kGrass;
  }
};

SpriteRenderer* AddSprite(Engine& engine, const char* name, std::shared_ptr<Texture> picture, Vec2 at, float size,
                          Color color, int order, GameObject* parent = nullptr) {
  GameObject* o = engine.CreateObject(name, parent);
  o->transform().SetPosition(Vec3(at));
  auto* s = o->AddComponent<SpriteRenderer>(picture);
  // Makes size the picture's width in world units: 128 pixels at size 1.5 need about 85.3 pixels
  // per unit.
  s->pixelsPerUnit = float(picture->width()) / size;
  s->color = color;
  s->sortingOrder = order;
  return s;
}

// World y for a reference-pixel row from the top (192 reference pixels a unit).
float RowY(float referenceY) { return (960 - referenceY) / 192; }

void DragOntoSlot(Engine& engine) {
  SpriteRenderer* slot = AddSprite(engine, "Slot", Disc(), {1.3f, RowY(470)}, 1.5f, Alpha(kInk, 0.25f), 0);
  slot->raycastTarget = false;  // its collider takes the drop
  // The radius is half the slot's width of 1.5, so the drop area matches the visible disc.
  slot->gameObject().AddComponent<CircleCollider2D>(0.75f);
  slot->gameObject().AddComponent<DropSlot>();
  // Order 5 keeps the piece in front of the slot, which has order 0, while it is dragged across.
  SpriteRenderer* piece = AddSprite(engine, "Piece", Disc(), {-1.3f, RowY(470)}, 1.3f, kViolet, 5);
  piece->gameObject().AddComponent<CarriedSprite>();
}

void BalloonsWithLetters(Engine& engine) {
  const struct {
    const char* letter;
    float x;
    Color color;
  } balloons[] = {{"A", -1.6f, kCoral}, {"B", 0, kTeal}, {"C", 1.6f, kSun}};
  for (const auto& b : balloons) {
    SpriteRenderer* balloon = AddSprite(engine, "Balloon", Disc(), {b.x, RowY(1330)}, 1.3f, b.color, 0);
    // Order 1 puts the letter between its balloon at 0 and the cloud at 2. With the balloon as
    // parent, the letter moves along with it.
    CreateWorldText(
        &balloon->gameObject(), b.letter,
        {.size = {120, 120}, .sortingOrder = 1, .text = {.fontSize = 96, .alignment = TextAnchor::MiddleCenter}},
        engine);
  }
  // A cloud in front of the middle balloon hides part of its letter.
  AddSprite(engine, "Cloud", Disc(), {0.45f, RowY(1400)}, 0.9f, Color::White(), 2);
}

// ---- the canvas ----

RectTransform& Rt(GameObject* o) { return *AsRectTransform(&o->transform()); }

// A rectangle by its top-left corner in reference pixels (y down).
GameObject* Box(GameObject* parent, const char* name, float x, float y, float w, float h) {
  GameObject* o = CreateUiObject(name, parent, parent->engine());
  Rt(o).SetInsetAndSizeFromParentEdge(Edge::Left, x, w);
  Rt(o).SetInsetAndSizeFromParentEdge(Edge::Top, y, h);
  return o;
}

void Caption(GameObject* root, const char* text, float y) {
  TextSettings s{.fontSize = 38, .alignment = TextAnchor::MiddleCenter};
  Box(root, "Caption", 40, y, 1000, 60)->AddComponent<Text>(text, s, kInk);
}

class CountTaps : public Behaviour, public IPointerClickHandler {
 public:
  Handle<Text> label;
  std::string what;
  int taps = 0;
  void OnPointerClick(const PointerEventData&) override {
    // The increment sits inside the check, so taps are not counted once the label is gone.
    if (Text* t = label.get()) t->text = what + ": " + std::to_string(++taps);
  }
};

void RingOverButton(GameObject* root) {
  GameObject* button = Box(root, "Below", 120, 770, 300, 300);
  button->AddComponent<Image>(Disc(), kSun);
  GameObject* ring = Box(root, "Ring", 120, 770, 300, 300);
  Image* picture = ring->AddComponent<Image>(Ring(), kViolet);
  // The ring shares the button's box and is created after it, so it lies on top. Its hole has
  // alpha 0, below this threshold, which lets touches there pass to the button.
  picture->alphaHitTestMinimumThreshold = 0.5f;
  Text* count = Box(root, "Count", 60, 1080, 420, 50)
                    ->AddComponent<Text>("", TextSettings{.fontSize = 32, .alignment = TextAnchor::MiddleCenter}, kInk);
  // The counter sits on the button and not on the ring, so only taps that get past the ring count.
  auto* below = button->AddComponent<CountTaps>();
  below->label = count;
  below->what = "taps through the hole";
  count->text = below->what + ": 0";
}

void MaskedPicture(GameObject* root) {
  GameObject* window = Box(root, "StarMask", 620, 740, 340, 340);
  window->AddComponent<Image>(Star());
  window->AddComponent<AlphaMask>()->showMaskGraphic = false;
  // Being a child of the window puts the stripes under its mask. The star's own image is not shown
  // and serves only as the shape.
  GameObject* stripes = CreateUiObject("Stripes", window, root->engine());
  Rt(stripes).SetSizeDelta({420, 420});
  stripes->AddComponent<Image>(Stripes());
}

void TiledStrip(GameObject* root) {
  for (int row = 0; row < 2; ++row) {
    Image* strip = Box(root, "Strip", 90, 1640 + row * 110, 900, 96)->AddComponent<Image>(Brick());
    strip->type = ImageType::Tiled;
    // The second strip has twice the multiplier of the first, with the same picture and box, so
    // density is the one difference between them.
    strip->pixelsPerUnitMultiplier = row == 0 ? 0.75f : 1.5f;
  }
}

}  // namespace

void BuildEngineGallery(Engine& engine) {
  EventSystem::Ensure(engine);
  // An engine that already has a physics world keeps it, so building the scene again does not add
  // a second.
  if (!engine.FindSystem<PhysicsWorld>()) engine.AddSystem<PhysicsWorld>();
  GameObject* camera = engine.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<Camera>()->backgroundColor = kSkyLight;
  camera->AddComponent<WorldRaycaster>();

  DragOntoSlot(engine);
  BalloonsWithLetters(engine);

  // With no parent, this object's canvas is a root canvas, which UiSystem fits to the screen.
  GameObject* root = CreateUiObject("GalleryCanvas", nullptr, engine);
  root->AddComponent<Canvas>();
  TextSettings title{.font = FontFamily::Title, .bold = true, .fontSize = 64, .alignment = TextAnchor::MiddleCenter};
  Box(root, "Title", 40, 40, 1000, 100)->AddComponent<Text>("Cloudhop engine gallery", title, kInk);
  Caption(root, "Drag the violet piece onto its slot", 640);
  Caption(root, "Touches by alpha          Picture mask", 1130);
  RingOverButton(root);
  MaskedPicture(root);
  Caption(root, "World text between sprites", 1480);
  Caption(root, "Tiled bricks, two densities", 1570);
  TiledStrip(root);
}

void RegisterEngineGallery(Engine& engine) {
  // The builder runs when the scene is loaded, not here. It holds the engine by reference, so the
  // engine has to outlive the registration.
  engine.RegisterScene(kEngineGalleryScene, [&engine](Scene&) { BuildEngineGallery(engine); });
}

}  // namespace engine
