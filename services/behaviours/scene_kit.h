#pragma once
// The scene kit: small builders for scenes made of UI rectangles, for the
// shell's screens, the menu and every minigame. One convention: positions and
// sizes are canvas units of the 1080 x 1920 reference, measured from the
// anchor point, y up (kTopLeft with {x, -y} places like a screenshot).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "services/behaviours/palette.h"

namespace cloudhop::kit {

// The top bar of every minigame: "Home" at the top-left corner and "Help" at
// the top-right, kTopBarButton across, kTopBarMargin from both edges.
inline constexpr float kTopBarButton = 180;
inline constexpr float kTopBarMargin = 36;

// The confetti colours, as picture resources.
inline constexpr const char* kConfettiPictures[] = {"fx/confetti_coral", "fx/confetti_violet", "fx/confetti_teal",
                                                    "fx/confetti_sun",   "fx/confetti_blue",   "fx/confetti_green"};

// The pictures the games' screens share: the panel, the ok button, the
// tutorial's hands, sparkles and the confetti colours.
struct CommonPictures {
  std::shared_ptr<engine::Texture> panel, ok, hand, handDown, star, starWhite, dot, shine;
  std::vector<std::shared_ptr<engine::Texture>> confetti;
};
CommonPictures LoadCommonPictures();

inline constexpr engine::Vec2 kTopLeft{0, 1};
inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};

engine::RectTransform& Rt(engine::GameObject* object);
engine::GameObject* Ui(const std::string& name, engine::GameObject* parent);
engine::GameObject* Node(engine::GameObject* parent, std::string name);
// The object's rectangle: `size`, centred at `pos` from the anchor point.
engine::GameObject* Anchor(engine::GameObject* object, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A rectangle of `size` centred at `pos` from its anchor point.
engine::GameObject* Placed(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size);
// A picture that takes no touches; `fit` keeps its aspect.
engine::Image* Picture(engine::GameObject* object, std::shared_ptr<engine::Texture> texture,
                       engine::Color tint = engine::Color::White(), bool fit = true);
// The same with a picture resource by name.
engine::Image* Picture(engine::GameObject* object, std::string_view resource, bool fit = true);
// The part of a picture of `picture` pixels that covers a rectangle of
// `rect`'s shape without stretching: the whole of one side, cropped on the
// other. `focus` (fractions from the picture's top-left) says where the crop
// falls: {0.5, 0} keeps the top and cuts the bottom, {0.5, 0.5} cuts both.
SDL_Rect CoverWindow(engine::Vec2 picture, engine::Vec2 rect, engine::Vec2 focus);
// Keeps its image's picture covering the image's rectangle, cropped to its shape.
class CoverPicture : public engine::Behaviour {
 public:
  engine::Vec2 focus{0.5f, 0};

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};
// Keeps its object's sprite covering the main camera's whole view at any
// aspect: centred on the view, scaled evenly, the overflow cut off.
class CoverCameraView : public engine::Behaviour {
 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};
// A background over `parent` less the insets (left/bottom, right/top): the
// picture reaches every edge and keeps its shape, cropped, never stretched.
engine::Image* Backdrop(engine::GameObject* parent, std::shared_ptr<engine::Texture> texture,
                        engine::Vec2 focus = {0.5f, 0}, engine::Vec2 insetMin = {}, engine::Vec2 insetMax = {});

// ---- the sky: a gradient, a sun and clouds, drawn as layers ----

// The sky's colours at the top and the bottom of a 1080 x 1920 screen.
inline constexpr engine::VerticalGradient kSkyGradient{engine::Color::Hex(0x8FD3FF), engine::Color::Hex(0xD8F1FF)};
// The sky pictures "bg/sun" and "bg/cloud" span these boxes (reference pixels) at scale 1.
inline constexpr engine::Vec2 kSunBox{320, 320}, kCloudBox{320, 160};
// A cloud or the sun in a sky picture: its box's top-left corner and its
// scale (reference pixels from the picture's top-left), and its alpha.
struct SkyPiece {
  float x, y, scale, alpha;
};
// A sky of `picture` reference pixels shown over its object's rectangle:
// the fixed `window` of it when given, else cropped to cover the rectangle
// like CoverPicture. Keeps the gradient on the object's image in step with the
// part shown, and `frame` (holding the sun and the clouds) over the whole
// picture as placed, so pieces anchored by fractions of the frame land where
// they are in the picture.
class SkyLayers : public engine::Behaviour {
 public:
  engine::Vec2 picture{1080, 1920};
  engine::Vec2 focus{0.5f, 0};
  std::optional<SDL_Rect> window;
  engine::Handle<engine::GameObject> frame;

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  SDL_Rect shown_{};
  engine::Vec2 size_{};
};
// A picture of the sky (`resource`) at `piece`, anchored by fractions of
// `frame`, a rectangle over the whole `picture`; `box` is its size at scale 1.
engine::GameObject* SkyPicture(engine::GameObject* frame, std::string name, std::string_view resource,
                               engine::Vec2 picture, engine::Vec2 box, SkyPiece piece);
// The games' 1080 x 1920 sky over `parent` less the insets, laid out as
// Backdrop lays out a picture: the gradient reaching every edge, the sun and
// four clouds where the picture had them.
engine::Image* SkyBackdrop(engine::GameObject* parent, engine::Vec2 focus = {0.5f, 0}, engine::Vec2 insetMin = {},
                           engine::Vec2 insetMax = {});
// The `window` of the same sky (picture pixels) over `object`'s rectangle,
// its pieces clipped to the rectangle.
engine::Image* SkyWindow(engine::GameObject* object, SDL_Rect window);
// The same sky as world sprites on `background` at sorting `order`: a small
// gradient picture 1 x 16/9 world units, the sun and the clouds its children.
// Add CoverCameraView to `background` to keep it over the whole view.
void SkySprites(engine::GameObject* background, int order);
// Where `object`'s rectangle lies on screen, in engine pixels (origin
// bottom-left), through its canvas: the bounds of its corners.
engine::Rect ScreenRect(engine::GameObject* object);
// A centred label.
engine::Text* Label(engine::GameObject* object, std::string text, float size, engine::Color color = palette::kInk,
                    bool bold = true);
// A nine-slice picture with the same border on every side, drawn at `scale`.
engine::Image* Sliced(engine::GameObject* object, std::shared_ptr<engine::Texture> texture, float border,
                      float scale = 1);
engine::Button* RoundButton(engine::GameObject* object, std::shared_ptr<engine::Texture> texture);
// A round button named `name`, `size` across, centred at `at` from the parent's top-left corner.
engine::Button* RoundButton(engine::GameObject* parent, std::string name, std::string_view picture, engine::Vec2 at,
                            float size, std::function<void()> onClick);
// A canvas inside a canvas that draws at its own sorting order.
void AddNestedCanvas(engine::GameObject* object, int order);
// Over the anchors' span, less the insets (left/bottom, right/top), inwards.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent, engine::Vec2 anchorMin = {0, 0},
                              engine::Vec2 anchorMax = {1, 1}, engine::Vec2 insetMin = {}, engine::Vec2 insetMax = {});

// The scene's camera, tagged "MainCamera", 5 world units to the top edge.
engine::Camera* SceneCamera(engine::Engine& engine, engine::Color background);
// A root canvas of the active scene at `sortingOrder`: drawn by `camera` when given, else over the screen.
engine::Canvas* RootCanvas(engine::Engine& engine, std::string name = "Canvas", int sortingOrder = 0,
                           engine::Camera* camera = nullptr);
// Tweens, UI layout and pointer events, each added when the engine has none yet.
void EnsureSceneSystems(engine::Engine& engine);
// A full-screen cover above everything, hidden, for the scene fades.
engine::CanvasGroup* FadeCover(engine::Engine& engine, engine::Color color);
// Lets animation tracks tint UI graphics (once per process).
void InstallUiColorTargets();

// ---- tween shorthands (bound to the graphic's object) ----

// The image's colour to `to` over `seconds`.
engine::Tween FadeColour(engine::Image& image, engine::Color to, float seconds);
// The group's alpha to `to` over `seconds`, linear.
engine::Tween FadeAlpha(engine::CanvasGroup& group, float to, float seconds);

// A picture that pops up: from nothing to full size, then swaying; and, when
// `shrinkAt` is set, back to nothing. Seconds from the call.
struct PicturePopSettings {
  float delay = 0.1f, growSeconds = 0.6f;
  float startRotation = 0;
  float swayDelay = 0.7f, swaySeconds = 0.5f;
  int sways = 4;
  float shrinkAt = -1, shrinkSeconds = 0.4f;  // shrinkAt < 0: it stays
};
void PicturePop(engine::Transform& picture, const PicturePopSettings& settings);

// A panel that pops in over a dimmed screen each time it is shown.
class PopInPanel : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> dim;
  engine::Handle<engine::GameObject> panel;
  float dimAlpha = 0.55f, dimSeconds = 0.4f, popSeconds = 0.5f;
  bool unscaledTime = false;  // pops in also while the game's clock is stopped

 protected:
  void OnEnable() override;
};

// Hides and shows `layer` again, so what plays on its showing starts over;
// false when there is no layer.
bool ShowAfresh(engine::GameObject* layer);

// A tutorial's hand whose animation presses and lifts its finger: the
// "HandFingerDown" and "HandFingerUp" messages of its object show one picture or the other.
class FingerHand : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> Hand;
  std::shared_ptr<engine::Texture> HandUpSprite, HandDownSprite;

  void HandFingerDown();
  void HandFingerUp();

 protected:
  void Awake() override;
};

// "<name>": a full-screen layer at `order` over `parent`: a dim that takes
// every touch below it, and a paper panel (sliced `paper`) that pops in over
// the dim each time the layer shows. The layer is left active.
struct DimmedPanel {
  engine::GameObject* layer = nullptr;
  engine::GameObject* panel = nullptr;
  PopInPanel* pop = nullptr;
};
DimmedPanel MakeDimmedPanel(engine::GameObject* parent, const std::string& name, int order,
                            std::shared_ptr<engine::Texture> paper, float border, float borderScale,
                            engine::Vec2 panelAt, engine::Vec2 panelSize);

struct TopBar {
  engine::GameObject* home = nullptr;
  engine::GameObject* help = nullptr;  // nullptr when the game has no help
};
// "TopBar": a full-screen layer drawn at `order` over its canvas, for a home
// button that must stay above openings, tutorials and fades.
engine::GameObject* TopBarLayer(engine::GameObject* canvas, int order);
// "Home" and "Help" at their places on `parent`, with the game's one home and help pictures.
engine::GameObject* AddHomeButton(engine::GameObject* parent, std::function<void()> onClick);
engine::GameObject* AddHelpButton(engine::GameObject* parent, std::function<void()> onClick);
// The home button and, when `onHelp` is given, the help button, on `parent`.
TopBar AddTopBar(engine::GameObject* parent, std::function<void()> onHome, std::function<void()> onHelp = nullptr);

}  // namespace cloudhop::kit
