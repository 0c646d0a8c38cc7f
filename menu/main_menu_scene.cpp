/*
 * Builds the main menu scene in code: the scrolling world with its game buttons, the fixed title
 * and corner buttons, the settings panel, the parental gate, the rating prompt, the quit pop-up
 * and the fade cover. BuildMainMenuScene calls the builders in order of need: the manager first,
 * because the corner buttons keep its handle, then the gate, because the settings panel and the
 * rating prompt both take it. Button callbacks hold handles and test them before calling. Each
 * pop-up has its own canvas and is left inactive at the end of its builder.
 */
#include "menu/main_menu_scene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/back_button.h"
#include "app/scene_flow.h"
#include "app/splash.h"
#include "menu/main_menu_buttons.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_scroll.h"
#include "menu/parental_controller.h"
#include "menu/rate.h"
#include "menu/settings_controller.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/texts/game_texts_container.h"
#include "services/texts/set_text.h"
#include "services/texts/texts_parental.h"

namespace cloudhop {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Image;
using engine::PropertyTrack;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---- look ----

constexpr Color kInk = Color::Hex(0x2B2D42);
// The same ink at 70 per cent opacity, used for the secondary lines such as hints, version and
// section captions. A change of kInk has to be repeated here and in the other places that spell
// the same hex value.
constexpr Color kInkSoft = Color::Hex(0x2B2D42, 0.7f);
constexpr Color kPaper = Color::Hex(0xFFF9F0);
constexpr Color kSkyLight = Color::Hex(0xD8F1FF);
constexpr Color kSun = Color::Hex(0xFFD23F);
constexpr Color kSky = Color::Hex(0x8FD3FF);
constexpr Color kDim = Color::Hex(0x2B2D42, 0.55f);
constexpr float kMusicVolume = 0.7f;

// Pop-ups draw above the world, the gate above the settings panel that may
// open it, the quit question above all, the scene's fade above everything.
constexpr int kSettingsOrder = 10, kRateOrder = 20, kGateOrder = 30, kQuitOrder = 50;

// ---- the world: one repeat of the landscape, the game buttons on it ----

constexpr float kWorldWidth = 3072;  // one repeat of the world at the reference height
// The height the art positions were measured against. The real world object stretches with the
// canvas, so pixel heights are divided by this value to become anchor fractions before use.
constexpr float kWorldHeight = 1920;
// The ground along the bottom of the world: a see-through top over the sky, the opaque rest below.
constexpr float kGroundTop = 144, kGroundBottom = 616;
// Slots share the repeat evenly, so a different panel count moves every button and visitor without
// touching the positions below.
constexpr float kSlot = kWorldWidth / kMainMenuPanelCount;
constexpr float kFirstX = -2 * kSlot;           // the third game starts in the middle of the screen
constexpr float kUpperY = 190, kLowerY = -400;  // buttons hop between the sky and the hills
constexpr float kButtonSize = 280;
// The tag hangs 20 units under the picture: half the button is 140, plus 20, plus half the tag,
// 48, puts its centre at -208 from the button's centre.
constexpr float kTagW = 330, kTagH = 96, kTagY = -(kButtonSize / 2 + 20 + kTagH / 2);

// Textures and the click sound shared by all builders. It is a local of BuildMainMenuScene, so
// callbacks copy the clip pointer out of it and never keep a reference to the struct itself.
struct Art {
  std::shared_ptr<engine::Texture> panel, well, pill;
  engine::AudioClipPtr click;
};

// Gives the x of a slot's centre, measured from the middle of the world. Slot 2 lands on 0, and
// slots past the right half move one whole repeat to the left, so 1600 becomes 1600 - 3072 =
// -1472.
float WorldX(int slot) {
  float x = kFirstX + slot * kSlot;
  // The extra unit absorbs rounding: a slot that falls exactly on the right edge stays there and
  // does not flip to the left edge on a tiny float error.
  return x > kWorldWidth / 2 + 1 ? x - kWorldWidth : x;
}

// ---- small builders (reference canvas units) ----

using kit::Anchor;
using kit::kCentre;
using kit::kTopLeft;
using kit::Node;
using kit::Stretched;

// Adds a nine-slice image with the same border on all four sides. The border is given in texture
// units and the scale adapts it to the size drawn, so callers choose both together.
Image* Sliced(GameObject* object, const std::shared_ptr<engine::Texture>& texture, float border, float scale,
              Color color = Color::White()) {
  auto* image = object->AddComponent<Image>(texture, color);
  image->type = engine::ImageType::Sliced;
  image->border = {border, border, border, border};
  image->borderScale = scale;
  return image;
}

// The common sheet behind each pop-up's content. The builders call it before they add children, so
// that the widgets come on top of it.
Image* Paper(GameObject* panel, const Art& art) {
  Image* paper = Sliced(panel, art.panel, 120, 0.8f);
  paper->raycastTarget = true;  // a tap on the panel stays on the panel
  return paper;
}

// Makes a label with empty text. The caller either writes the text itself or attaches a component
// that fills it, as Localised and Parental do.
Text* Body(GameObject* object, float size, Color color = kInk, bool bold = false,
           TextAnchor align = TextAnchor::MiddleCenter) {
  Text* label = kit::Label(object, "", size, color, bold);
  label->alignment = align;
  return label;
}

// A label of the main table, best fit into its rectangle.
Text* Localised(GameObject* object, std::string code, float size, Color color = kInk, bool bold = false) {
  Text* label = Body(object, size, color, bold);
  // Translations differ in length, so the size given is the upper limit and the label may shrink
  // to 55 per cent of it: a size of 40 can go down to 22. The rectangle, not the font size, is the
  // fixed part of the layout.
  label->bestFit = true;
  label->maxSize = size;
  label->minSize = size * 0.55f;
  object->AddComponent<SetText>(SetTextSettings{.textCode = std::move(code)});
  return label;
}

// The credits label, in the parents' language, rewritten when it changes.
class ParentsCredits : public engine::Behaviour {
 protected:
  // Compares the language every frame and rewrites the text only on a change. While the container
  // or the label is missing it returns without recording anything, so it simply tries again on the
  // next frame.
  void Update() override {
    const GameTextsContainerParental* container = GameTextsContainerParental::Instance();
    auto* label = GetComponent<Text>();
    if (!container || !label || (shown_ && *shown_ == container->language_)) return;
    // Recorded only after the checks above have passed. The optional starts empty, so the first
    // frame with a container writes the text whatever the language is.
    shown_ = container->language_;
    label->text = ParentsCreditsText(container->texts_, *shown_);
  }

 private:
  // The language of the text now on the label, empty until the first write.
  std::optional<LanguageCode> shown_;
};

// Labels side by side on a row of buttons: each fits its own text, then all
// take the smallest of those sizes, so one long word does not leave its
// neighbours larger. Worked out again when a text or a width changes.
class OneSizePerRow : public engine::Behaviour {
 public:
  // Filled by the builder that adds the component. The set and its order should stay as they are
  // after the first pass, because largest_ is matched to it by index.
  std::vector<Handle<Text>> labels;

 protected:
  void LateUpdate() override {
    // Joins each label's text and width into one key, to be compared with the key of the last
    // pass. Font sizes are left out on purpose: this method changes them itself, and including
    // them would make its own result look like a new change.
    std::string seen;
    for (const auto& label : labels)
      if (label) seen += label->text + '\n' + std::to_string(label->rectTransform().rect().width) + '\n';
    if (seen == seen_) return;
    seen_ = std::move(seen);
    // Runs on the first pass, before any maxSize has been overwritten, so it keeps the sizes the
    // builder asked for. A null label still gets an entry, 0, which keeps the indices in step with
    // labels.
    if (largest_.size() != labels.size())
      for (const auto& label : labels) largest_.push_back(label ? label->maxSize : 0);
    float shared = 0;
    bool any = false;
    for (size_t i = 0; i < labels.size(); ++i) {
      if (!labels[i]) continue;
      // Puts the label's own limit back before measuring. Without this the shared size of the last
      // pass would be the ceiling, and the row could shrink for a long language but never grow
      // again for a short one.
      labels[i]->maxSize = largest_[i];
      const float fitted = labels[i]->usedFontSize();
      // The first live label sets the value and the others can only lower it: fitted sizes of 34,
      // 28 and 34 give 28 for the whole row.
      shared = any ? std::min(shared, fitted) : fitted;
      any = true;
    }
    // Lowering maxSize to the shared value holds back the labels that had room to spare. If no
    // label is alive the loop writes nothing, so the starting 0 never reaches a label.
    for (const auto& label : labels)
      if (label) label->maxSize = shared;
  }

 private:
  std::vector<float> largest_;  // each label's own largest size
  std::string seen_;
};

// A label of the parents' table.
Text* Parental(GameObject* object, std::string code, float size, Color color = kInk, bool bold = false) {
  // Twin of Localised with the same fitting rule; only the component that supplies the text
  // differs. Labels in the gate and the parents' area use this one, so they follow the parents'
  // language and not the game's.
  Text* label = Body(object, size, color, bold);
  label->bestFit = true;
  label->maxSize = size;
  label->minSize = size * 0.55f;
  object->AddComponent<SetTextParental>(SetTextParentalSettings{.textCode = std::move(code)});
  return label;
}

void PlayClick(const engine::AudioClipPtr& click) {
  // A scene run without an audio manager stays silent here, and the button's action still follows.
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(click, 1, true);
}

// Every tap of the menu's buttons clicks; the action follows.
engine::Button* Clickable(GameObject* object, Image* target, const engine::AudioClipPtr& click,
                          std::function<void()> action) {
  // The button goes on the object that should react, while the target graphic may be another one.
  // Each callback owns its copy of the clip and the action, so it does not depend on the builder's
  // locals.
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = target;
  button->onClick.Add(
      [click, action = std::move(action)] {
        PlayClick(click);
        action();
      },
      button);
  return button;
}

// A round picture button centred at `at` from the parent's top-left corner.
engine::Button* Round(GameObject* parent, std::string name, std::string_view picture, Vec2 at, float size,
                      const Art& art, std::function<void()> action) {
  // Parent coordinates start at the top-left corner with y pointing up, so positions inside a
  // panel have a positive x and a negative y.
  GameObject* object = Anchor(Node(parent, std::move(name)), kTopLeft, at, {size, size});
  Image* image = kit::Picture(object, picture);
  image->raycastTarget = true;
  return Clickable(object, image, art.click, std::move(action));
}

// A capsule with a label of the main table.
engine::Button* Pill(GameObject* parent, std::string name, std::string code, Vec2 at, Vec2 size, Color tint,
                     const Art& art, std::function<void()> action) {
  GameObject* object = Anchor(Node(parent, std::move(name)), kTopLeft, at, size);
  // The scale makes the ends round at any height: the border of 80 times size.y / 160 is half the
  // height, for example 80 * 140 / 160 = 70 on a pill 140 high.
  Image* capsule = Sliced(object, art.pill, 80, size.y / 160, tint);
  engine::Button* button = Clickable(object, capsule, art.click, std::move(action));
  GameObject* label = Stretched("Label", object);
  kit::Rt(label).Stretch({40, 14}, {40, 6});
  // The font limit follows the height, so pills of different sizes keep the same proportions: a
  // height of 140 gives 50.4.
  Localised(label, std::move(code), size.y * 0.36f, kInk, true);
  return button;
}

// The close cross at a panel's top-right corner.
engine::Button* CloseCorner(GameObject* panel, float panelWidth, const Art& art, std::function<void()> action) {
  // The centre sits 40 units in from both edges while the picture is 150 wide, so the cross
  // overhangs the panel's corner by 35 units on each side.
  return Round(panel, "Close", "ui/button_close", {panelWidth - 40, -40}, 150, art, std::move(action));
}

// ---- animations ----

std::shared_ptr<const AnimatorController> GameButtonAnimator() {
  // Builds the controller shared by all game buttons. Its clips move only the child named "Pop",
  // so that child's name in GameButton and the track paths here have to agree.
  constexpr auto kSmooth = engine::Interpolation::Smooth;
  auto enter = std::make_shared<AnimationClip>("Enter", 0.36f);
  enter->AddTrack(
      PropertyTrack::Scale("Pop", {{0, {0.5f, 0.5f, 1}}, {0.2f, {1.08f, 1.08f, 1}}, {0.36f, {1, 1, 1}}}, kSmooth));
  enter->AddTrack(PropertyTrack::Rotation("Pop", {{0, -10}, {0.2f, 4}, {0.36f, 0}}, kSmooth));
  auto exit = std::make_shared<AnimationClip>("Exit", 0.25f);
  // Exit stops at half size, which is where Enter begins, so a button that leaves and comes back
  // continues from the scale it was left with.
  exit->AddTrack(PropertyTrack::Scale("Pop", {{0, {1, 1, 1}}, {0.25f, {0.5f, 0.5f, 1}}}));
  auto controller = std::make_shared<AnimatorController>();
  // A state without a clip: the button keeps its built pose until the first trigger arrives.
  controller->AddState("Idle", nullptr);
  controller->AddState("Enter", enter);
  controller->AddState("Exit", exit);
  controller->AddTrigger(std::string(MainMenuButtonBoundaries::kEnterTrigger));
  controller->AddTrigger(std::string(MainMenuButtonBoundaries::kExitTrigger));
  // The triggers are registered through the constants of MainMenuButtonBoundaries, but the
  // conditions here spell the names out. If a constant changes, the literals in these two
  // transitions must change with it.
  controller->AddTransition({.fromAnyState = true, .to = "Enter", .conditions = {{"Enter"}}});
  controller->AddTransition({.fromAnyState = true, .to = "Exit", .conditions = {{"Exit"}}});
  return controller;
}

// A scale from 0.6 past full size to 1.05 and back to 1. The path names the child to scale:
// "Panel" for the rating and quit pop-ups, whose dimmed background must not scale along, and empty
// for an object that scales itself.
std::shared_ptr<const AnimationClip> PopInClip(std::string path) {
  auto clip = std::make_shared<AnimationClip>("PopIn", 0.32f);
  clip->AddTrack(PropertyTrack::Scale(std::move(path),
                                      {{0, {0.6f, 0.6f, 1}}, {0.2f, {1.05f, 1.05f, 1}}, {0.32f, {1, 1, 1}}},
                                      engine::Interpolation::Smooth));
  return clip;
}

// The keypad and the parents' area pop in when shown and shrink away on "CloseTrigger".
std::shared_ptr<const AnimatorController> GatePanelAnimator() {
  auto close = std::make_shared<AnimationClip>("Close", 0.2f);
  // Close ends with the panel at scale 0, where nothing of it can be seen. The Open clip has to
  // play again before the panel can be seen at its full size.
  close->AddTrack(PropertyTrack::Scale("", {{0, {1, 1, 1}}, {0.2f, {0, 0, 1}}}));
  // The length comes from the controller, but the keys are fixed times with the last at 0.4
  // seconds. Whoever changes kShakeSeconds has to look at the keys too, so that the rotation still
  // ends at 0.
  auto shake = std::make_shared<AnimationClip>("Shake", ParentalController::kShakeSeconds);
  shake->AddTrack(PropertyTrack::Rotation("", {{0, 0}, {0.07f, -5}, {0.15f, 5}, {0.23f, -4}, {0.31f, 3}, {0.4f, 0}},
                                          engine::Interpolation::Smooth));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Open", PopInClip(""));
  controller->AddState("Close", close);
  controller->AddState("Shake", shake);
  controller->AddTrigger(std::string(ParentalController::kCloseTrigger));
  controller->AddTrigger(std::string(ParentalController::kShakeTrigger));
  // No transition to itself, so a second wrong entry during the shake does not restart it half
  // way; the same setting on Close keeps repeated taps from starting the shrink over.
  controller->AddTransition({.fromAnyState = true,
                             .to = "Shake",
                             .conditions = {{std::string(ParentalController::kShakeTrigger)}},
                             .canTransitionToSelf = false});
  controller->AddTransition({.fromAnyState = true,
                             .to = "Close",
                             .conditions = {{std::string(ParentalController::kCloseTrigger)}},
                             .canTransitionToSelf = false});
  return controller;
}

// The world's small visitors bob where they are.
std::shared_ptr<const AnimationClip> BobClip(float seconds, float height, float degrees) {
  // The first and last keys are the same pose, so the repeat shows no jump. The tracks move the
  // child "Body" around its own zero and leave the root alone, whose position belongs to the
  // scrolling.
  auto clip = std::make_shared<AnimationClip>("Bob", seconds, true);
  constexpr auto kSmooth = engine::Interpolation::Smooth;
  clip->AddTrack(
      PropertyTrack::Position("Body", {{0, {0, 0, 0}}, {seconds / 2, {0, height, 0}}, {seconds, {0, 0, 0}}}, kSmooth));
  clip->AddTrack(
      PropertyTrack::Rotation("Body", {{0, -degrees}, {seconds / 2, degrees}, {seconds, -degrees}}, kSmooth));
  return clip;
}

// ---- the menu's own small behaviours ----

class MenuMusic : public engine::Behaviour {
 public:
  explicit MenuMusic(engine::AudioClipPtr clip) : clip_(std::move(clip)) {}

 protected:
  void Start() override {
    // Waits for Start rather than playing during the build, and does nothing when there is no
    // audio manager.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(clip_, kMusicVolume);
  }

 private:
  engine::AudioClipPtr clip_;
};

// ---- the world ----

struct WorldParts {
  GameObject* world;
  // What the scroll behaviour moves and wraps: the sky pictures, the game buttons and the
  // visitors. The ground is not in it, because it scrolls through its texture images instead.
  std::vector<Handle<GameObject>> movable;
};

GameObject* GameButton(GameObject* world, MainMenuPanels kind, int slot, const Art& art,
                       const std::shared_ptr<const AnimatorController>& animator) {
  // The same name serves the object and the picture file, so renaming a panel also means renaming
  // its "menu/button_" picture.
  const std::string name(MainMenuPanelName(kind));
  // Even slots sit high and odd slots low: slot 0 at 190, slot 1 at -400, slot 2 at 190 again.
  const float y = slot % 2 == 0 ? kUpperY : kLowerY;
  GameObject* root = Anchor(Node(world, "Button_" + name), kCentre, {WorldX(slot), y}, {kButtonSize, kButtonSize});
  // Three nested objects, one for each source of scaling: the animator drives Pop, the start tween
  // drives Grow and the repeated bounce drives Bounce. On a single object they would overwrite
  // each other's scale, while nested ones multiply.
  GameObject* pop = Stretched("Pop", root);
  GameObject* grow = Stretched("Grow", pop);
  GameObject* bounce = Stretched("Bounce", grow);

  Image* picture = kit::Picture(Stretched("Picture", bounce), "menu/button_" + name);
  picture->raycastTarget = true;
  GameObject* tag = Anchor(Node(bounce, "NameTag"), kCentre, {0, kTagY}, {kTagW, kTagH});
  // The tag takes touches as well as the picture, so a tap on the game's name counts for the
  // button too.
  Sliced(tag, art.pill, 80, kTagH / 160, kPaper)->raycastTarget = true;
  GameObject* label = Stretched("Name", tag);
  kit::Rt(label).Stretch({26, 10}, {26, 4});
  Localised(label, std::string(MainMenuPanelTextCode(kind)), 40, kInk, true);

  // No action is added to onClick here, unlike in Clickable: MainMenuButtonClick is given the
  // panel's kind and stands for the tap.
  auto* button = root->AddComponent<engine::Button>();
  button->targetGraphic = picture;
  root->AddComponent<MainMenuButtonClick>(kind);
  root->AddComponent<MainMenuButtonBoundaries>();
  root->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = animator});
  // Staggered, so the buttons take turns to call the child.
  bounce->AddComponent<MainMenuButtonBounce>(
      MainMenuButtonBounceSettings{.repeatTimer = 5.0f + 0.9f * static_cast<float>(slot % 5),
                                   .duration = 0.9f,
                                   .scaleRatio = 0.12f,
                                   .vibration = 6,
                                   .elasticity = 0.6f});
  // The start delay grows by 0.05 seconds a slot, so the buttons appear one after another: slot 0
  // after 0.15 seconds, slot 4 after 0.35.
  grow->AddComponent<MainMenuScaleOnStartTween>(MainMenuScaleOnStartTweenSettings{
      ._ease = engine::Ease::OutBack, ._duration = 0.55f, ._delay = 0.15f + 0.05f * static_cast<float>(slot)});
  return root;
}

GameObject* Visitor(GameObject* world, std::string name, std::string_view picture, float x, float y, float size,
                    float bobSeconds, bool flip) {
  GameObject* root = Anchor(Node(world, std::move(name)), kCentre, {x, y}, {size, size});
  GameObject* body = Stretched("Body", root);
  kit::Picture(body, picture);
  // The mirror goes on the body, not on the root. The bob clip has only position and rotation
  // tracks, so it leaves this negative scale as it is.
  if (flip) body->transform().SetLocalScale({-1, 1, 1});
  root->AddComponent<MainMenuButtonBoundaries>();
  root->AddComponent<engine::Animation>(
      engine::AnimationSettings{.clips = {BobClip(bobSeconds, 22, 7)}, .posesPerSecond = kIdlePosesPerSecond});
  return root;
}

// A sun or cloud of the world's sky, `piece` in world pixels from its
// top-left at the reference height: it scrolls and wraps like a button, and
// stretches with the world's height as the ground does.
GameObject* WorldSkyPicture(GameObject* sky, std::string name, std::string_view picture, Vec2 box,
                            kit::SkyPiece piece) {
  GameObject* root = Node(sky, std::move(name));
  // The box is the picture's own size and the piece's scale makes it larger or smaller, width and
  // height alike.
  const float w = box.x * piece.scale, h = box.y * piece.scale;
  engine::RectTransform& rt = kit::Rt(root);
  // Both vertical edges become fractions of the world, counted from the bottom: a piece at y 520
  // has its top at 1 - 520 / 1920, about 0.73. Horizontally both anchors sit in the middle, so the
  // width stays w whatever the screen.
  rt.SetAnchors({0.5f, 1 - (piece.y + h) / kWorldHeight}, {0.5f, 1 - piece.y / kWorldHeight});
  rt.SetSizeDelta({w, 0});
  // Turns a left edge measured from the world's left side into a centre measured from its middle.
  // A piece 400 wide at x 120 lands at 120 + 200 - 1536 = -1216.
  rt.SetAnchoredPosition({piece.x + w / 2 - kWorldWidth / 2, 0});
  kit::Picture(root, engine::Texture::Load(picture), Color(1, 1, 1, piece.alpha), false);
  root->AddComponent<MainMenuButtonBoundaries>();
  return root;
}

std::vector<Handle<GameObject>> WorldSkyPictures(GameObject* sky) {
  // Inside this function kSun is the sun's place in the sky and hides the colour constant of the
  // same name.
  constexpr kit::SkyPiece kSun{360, 120, 1, 1};
  constexpr kit::SkyPiece kClouds[] = {{120, 520, 1.1f, 1},  {900, 300, 0.9f, 0.9f},   {1500, 560, 1.2f, 1},
                                       {2200, 360, 1, 0.9f}, {2650, 700, 0.8f, 0.85f}, {1100, 900, 0.7f, 0.8f}};
  std::vector<Handle<GameObject>> pieces{WorldSkyPicture(sky, "Sun", "bg/sun", kit::kSunBox, kSun)};
  // Numbers the clouds from 1, since the counter is raised before it is used.
  int n = 0;
  for (const kit::SkyPiece& cloud : kClouds)
    pieces.emplace_back(WorldSkyPicture(sky, "Cloud" + std::to_string(++n), "bg/cloud", kit::kCloudBox, cloud));
  return pieces;
}

// Builds the landscape and ties it to the scrolling. The world has a fixed width of one repeat and
// takes its height from the canvas; the parts are added from back to front: sky, ground, then
// buttons and visitors.
WorldParts BuildWorld(GameObject* canvas, const Art& art) {
  GameObject* world = Node(canvas, "World");
  engine::RectTransform& rt = kit::Rt(world);
  rt.SetAnchors({0.5f, 0}, {0.5f, 1});
  rt.SetSizeDelta({kWorldWidth, 0});
  rt.SetAnchoredPosition({0, 0});
  // The sky is drawn by the game; it and the ground take the drags that scroll the world.
  GameObject* sky = Stretched("Sky", world);
  Image* gradient = kit::Picture(sky, nullptr, Color::White(), false);
  gradient->gradient = kit::kSkyGradient;
  gradient->raycastTarget = true;
  // The ground fills the lowest 616 / 1920, about 32 per cent, and its see-through top goes on
  // from there to 760 / 1920, about 40 per cent. Both strips share kSplit as an edge, so no gap
  // opens between them at any height.
  constexpr float kSplit = kGroundBottom / kWorldHeight, kTop = (kGroundBottom + kGroundTop) / kWorldHeight;
  GameObject* ground = Stretched("Ground", world, {0, 0}, {1, kSplit});
  auto* picture = ground->AddComponent<engine::RawImage>(engine::Texture::Load("menu/ground_bottom"));
  GameObject* groundTop = Stretched("GroundTop", world, {0, kSplit}, {1, kTop});
  auto* top = groundTop->AddComponent<engine::RawImage>(engine::Texture::Load("menu/ground_top"));
  // The scroll behaviour first: the buttons' bounds read the width it measures.
  auto* scroll = world->AddComponent<MainMenuScrollMovement>(
      MainMenuScrollMovementSettings{.background = picture, .alsoScrolled = {top}});

  // The sky pictures hang under Sky, not under the world. Sky is stretched over the whole world,
  // so their x values count from the same middle as those of the buttons.
  WorldParts parts{world, WorldSkyPictures(sky)};
  auto animator = GameButtonAnimator();
  for (int i = 0; i < kMainMenuPanelCount; ++i)
    parts.movable.emplace_back(GameButton(world, static_cast<MainMenuPanels>(i), i, art, animator));

  struct Guest {
    const char* name;
    const char* picture;
    int slot;
    float y, size, bob;
    bool flip;
  };
  // The slots are picked to fill the gaps the hopping buttons leave. Slots 1, 5, 9 and 13 are odd,
  // with a low button, so their visitors fly high; slots 0, 4, 8 and 12 have a high button, so
  // theirs stay near the ground.
  constexpr Guest kGuests[] = {
      {"Kite", "menu/deco_kite", 1, 230, 150, 3.1f, false},
      {"Bird", "menu/deco_bird", 5, 250, 120, 1.7f, false},
      {"Balloon", "menu/deco_balloon", 9, 230, 150, 3.6f, false},
      {"Bird2", "menu/deco_bird", 13, 260, 110, 1.9f, true},
      {"Butterfly", "menu/deco_butterfly", 0, -790, 130, 1.5f, false},
      {"Bee", "menu/deco_bee", 4, -800, 110, 1.2f, true},
      {"Ladybug", "menu/deco_ladybug", 8, -820, 100, 2.2f, false},
      {"Butterfly2", "menu/deco_butterfly", 12, -780, 120, 1.6f, true},
  };
  for (const Guest& g : kGuests)
    parts.movable.emplace_back(Visitor(world, g.name, g.picture, WorldX(g.slot), g.y, g.size, g.bob, g.flip));
  // Handed over last, when the list holds sky pictures, buttons and visitors. Something added to
  // the world later has to be put on the behaviour's own list to scroll along.
  scroll->movableMenuButtons = parts.movable;
  return parts;
}

// ---- the fixed top: parents, title, settings ----

GameObject* Grown(GameObject* object, float delay) {
  // Adds the start tween to an object and returns it, so that it can wrap the call that makes the
  // object. The delays of the callers set the order: title 0.05, parents' corner 0.2, settings
  // corner 0.25.
  object->AddComponent<MainMenuScaleOnStartTween>(
      MainMenuScaleOnStartTweenSettings{._ease = engine::Ease::OutBack, ._duration = 0.6f, ._delay = delay});
  return object;
}

void BuildTop(GameObject* safeArea, const Art& art, Handle<MainMenuManager> menu) {
  GameObject* title = Grown(Anchor(Node(safeArea, "Title"), {0.5f, 1}, {0, -360}, {760, 297}), 0.05f);
  kit::Picture(title, "brand/title_cloudhop");

  // The corner object is as large as the button and carries the start tween, while the button
  // inside is centred at half of 180. Two objects keep the tween's scale apart from the button's
  // own press scale.
  GameObject* parents = Grown(Anchor(Node(safeArea, "ParentsCorner"), {0, 1}, {130, -130}, {180, 180}), 0.2f);
  Round(parents, "ParentsButton", "ui/button_parents", {90, -90}, 180, art, [menu] {
    if (menu) menu->ClickParentalButton();
  });
  GameObject* settings = Grown(Anchor(Node(safeArea, "SettingsCorner"), {1, 1}, {-130, -130}, {180, 180}), 0.25f);
  Round(settings, "SettingsButton", "ui/button_settings", {90, -90}, 180, art, [menu] {
    if (menu) menu->ClickSettingsButton();
  });
}

// ---- language names, each in its own language ----

std::vector<std::string> LanguageNames() {
  GameTextsContainer* container = GameTextsContainer::Instance();
  Texts loaded;
  // Without a container the table is read directly, so the names are there even when the texts
  // were not set up before the menu. The local must outlive the loop, because table may refer to
  // it.
  if (!container) loaded = LoadTextTable("Texts");
  const Texts& table = container ? container->texts_ : loaded;
  std::vector<std::string> names;
  // Names are added in the order of the language codes, so the index in the list is the code.
  // Sorting or skipping entries would put the wrong name beside a language.
  for (int i = 0; i < SettingsController::kLanguages; ++i) {
    auto language = static_cast<LanguageCode>(i);
    names.push_back(table.GetText(language, "LANG_" + std::string(LanguageName(language))));
  }
  return names;
}

// ---- the settings panel ----

SettingsController* BuildSettings(engine::Engine& engine, const Art& art, Handle<ParentalController> gate) {
  GameObject* root =
      Stretched("SettingsPanel", &kit::RootCanvas(engine, "SettingsCanvas", kSettingsOrder)->gameObject());
  Image* dim = Stretched("Background", root)->AddComponent<Image>(nullptr, kDim);
  // An image that catches touches would otherwise block the menu from the moment the panel
  // appears.
  dim->raycastTarget = false;  // it starts catching touches when its fade starts

  constexpr float kW = 940, kH = 1380;
  GameObject* panel = Anchor(Node(root, "Panel"), kCentre, {0, 0}, {kW, kH});
  Paper(panel, art);
  auto* controller = root->AddComponent<SettingsController>(
      SettingsControllerSettings{._background = dim, ._panel = &kit::Rt(panel), .parentalGate = gate});
  Handle<SettingsController> self(controller);
  // Wraps a method of the controller into a button callback that first tests the handle. This lets
  // the many buttons below name just the method they run.
  auto call = [self](void (SettingsController::*op)()) {
    return [self, op] {
      if (self) (self.get()->*op)();
    };
  };

  Localised(Anchor(Node(panel, "SettingsTitle"), kTopLeft, {kW / 2, -110}, {640, 110}), "SETTINGS_TITLE", 72, kInk,
            true);
  CloseCorner(panel, kW, art, call(&SettingsController::CloseSettingsMenu));

  // Sound.
  Text* sound =
      Localised(Anchor(Node(panel, "SoundLabel"), kTopLeft, {290, -280}, {420, 100}), "SETTINGS_SOUND", 54, kInk, true);
  sound->alignment = TextAnchor::MiddleLeft;
  // The two sound buttons share one spot and run the same toggle, so only one is meant to be seen
  // at a time. The controller gets both objects to switch between them.
  controller->audioOnButton =
      &Round(panel, "SoundOn", "menu/icon_sound_on", {700, -280}, 170, art, call(&SettingsController::AudioOnOFF))
           ->gameObject();
  controller->audioOffButton =
      &Round(panel, "SoundOff", "menu/icon_sound_off", {700, -280}, 170, art, call(&SettingsController::AudioOnOFF))
           ->gameObject();

  // Language.
  Text* language = Localised(Anchor(Node(panel, "LanguageLabel"), kTopLeft, {kW / 2, -430}, {760, 80}),
                             "SETTINGS_LANGUAGE", 50, kInk, true);
  language->alignment = TextAnchor::MiddleCenter;
  Round(panel, "PrevLanguage", "ui/button_arrow_left", {130, -560}, 140, art, call(&SettingsController::PrevLang));
  Round(panel, "NextLanguage", "ui/button_arrow_right", {kW - 130, -560}, 140, art,
        call(&SettingsController::NextLang));
  GameObject* well = Anchor(Node(panel, "LanguageWell"), kTopLeft, {kW / 2, -560}, {540, 130});
  Sliced(well, art.well, 31, 1);
  GameObject* name = Stretched("LanguageName", well);
  kit::Rt(name).Stretch({20, 8}, {20, 8});
  Text* langName = Body(name, 56, kInk, true);
  langName->bestFit = true;
  langName->maxSize = 56;
  langName->minSize = 30;
  controller->textLang = langName;
  // Must stay in the order of the language codes, which LanguageNames keeps.
  controller->langNames = LanguageNames();

  // The links, for grown-ups: each passes the parental gate first.
  Anchor(Node(panel, "Divider"), kTopLeft, {kW / 2, -690}, {kW - 140, 6})
      ->AddComponent<Image>(nullptr, Color::Hex(0x2B2D42, 0.12f));
  kit::Picture(Anchor(Node(panel, "Lock"), kTopLeft, {250, -760}, {64, 64}), "menu/lock");
  Text* grownUps = Localised(Anchor(Node(panel, "GrownUps"), kTopLeft, {520, -760}, {480, 70}), "SETTINGS_GROWN_UPS",
                             42, kInkSoft, true);
  grownUps->alignment = TextAnchor::MiddleLeft;
  struct Link {
    const char* name;
    const char* picture;
    const char* caption;
    void (SettingsController::*open)();
  };
  const Link kLinks[] = {
      {"MoreGames", "menu/link_more_games", "SETTINGS_MORE_GAMES", &SettingsController::MoreGames},
      {"Website", "menu/link_web", "SETTINGS_WEBSITE", &SettingsController::OpenPimola},
      {"Privacy", "menu/link_privacy", "SETTINGS_PRIVACY", &SettingsController::OpenPrivacy},
  };
  // Added while its list is still empty and filled by the loop below, all within the build and so
  // before its first LateUpdate.
  auto* captions = panel->AddComponent<OneSizePerRow>();
  for (int i = 0; i < 3; ++i) {
    // Three columns around the middle of the 940-wide panel: x is 190, 470 and 750. The captions
    // are 270 wide on a step of 280, which leaves 10 units between neighbours.
    float x = kW / 2 + (i - 1) * 280.0f;
    Round(panel, kLinks[i].name, kLinks[i].picture, {x, -880}, 150, art, call(kLinks[i].open));
    captions->labels.emplace_back(
        Localised(Anchor(Node(panel, std::string(kLinks[i].name) + "Caption"), kTopLeft, {x, -1000}, {270, 90}),
                  kLinks[i].caption, 34, kInk));
  }
  Localised(Anchor(Node(panel, "FollowUs"), kTopLeft, {kW / 2, -1110}, {700, 70}), "SETTINGS_FOLLOW_US", 42, kInkSoft,
            true);
  const Link kSocial[] = {
      {"TikTok", "menu/link_tiktok", "", &SettingsController::OpenTiktok},
      {"Twitter", "menu/link_twitter", "", &SettingsController::OpenTwitter},
      {"Facebook", "menu/link_facebook", "", &SettingsController::OpenFacebook},
      {"Instagram", "menu/link_instagram", "", &SettingsController::OpenInstagram},
  };
  for (int i = 0; i < 4; ++i)
    Round(panel, kSocial[i].name, kSocial[i].picture, {kW / 2 + (i - 1.5f) * 170, -1240}, 140, art,
          call(kSocial[i].open));

  // Hidden only after all is built and wired, so opening the panel needs no more than setting it
  // active. The other pop-ups end the same way.
  root->SetActive(false);
  return controller;
}

// ---- the parental gate and the parents' area ----

GameObject* BuildKeypad(GameObject* safe, const Art& art, Handle<ParentalController> gate,
                        ParentalControllerSettings& settings, const std::shared_ptr<const AnimatorController>& anim) {
  constexpr float kW = 900, kH = 1500;
  GameObject* keypad = Anchor(Node(safe, "Numeros"), kCentre, {0, 0}, {kW, kH});
  Paper(keypad, art);
  // The settings are the live controller's own base, passed by reference, so each assignment here
  // reaches the component at once.
  settings.numeros = keypad;
  settings._animNumeros = keypad->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = anim});
  CloseCorner(keypad, kW, art, [gate] {
    if (gate) gate->CloseNumeros();
  });
  Parental(Anchor(Node(keypad, "GateTitle"), kTopLeft, {kW / 2, -120}, {640, 100}), "PARENTAL_GATE_TITLE", 64, kInk,
           true);
  Parental(Anchor(Node(keypad, "Prompt"), kTopLeft, {kW / 2, -255}, {760, 130}), "PARENTAL_GATE_PROMPT", 44);

  GameObject* well = Anchor(Node(keypad, "Entry"), kTopLeft, {kW / 2, -435}, {560, 170});
  Sliced(well, art.well, 31, 1.2f);
  Text* solution = Body(Stretched("Solution", well), 104, kInk, true);
  // Four blanks show how many digits the gate expects before the first one is typed.
  solution->text = "_ _ _ _";
  settings.solution = solution;

  constexpr float kKey = 170, kStep = 205, kFirstRow = 660;
  for (int digit = 0; digit <= 9; ++digit) {
    // Maps a digit to its cell, counted row by row in three columns. Digit 5 gives index 4, so
    // column 1 and row 1; digit 0 gives index 10, the middle of the fourth row, with cell 9 left
    // empty on its left.
    int index = digit == 0 ? 10 : digit - 1;  // 1 2 3 / 4 5 6 / 7 8 9 / _ 0 delete
    // The division is made on whole numbers before the cast, since it must give the row and no
    // fraction. Digit 9 has index 8: x = 450 + 205 = 655 and y = 660 + 2 * 205 = 1070, made
    // negative when placed.
    float x = kW / 2 + (index % 3 - 1) * kStep, y = kFirstRow + static_cast<float>(index / 3) * kStep;
    engine::Button* key = Round(keypad, "Key" + std::to_string(digit), "menu/key", {x, -y}, kKey, art, [gate, digit] {
      if (gate) gate->PutChar(digit);
    });
    Body(Stretched("Digit", &key->gameObject()), 92, kInk, true);
    // Relies on the digit label being the child added last, by the line above. Another child added
    // in between would receive the text instead.
    key->gameObject().children().back()->GetComponent<Text>()->text = std::to_string(digit);
    kit::Rt(key->gameObject().children().back().get()).Stretch({0, 8}, {0, 0});
  }
  // Takes cell 11, the last of the fourth row, right of the 0: x 655 and y -1275.
  Round(keypad, "KeyDelete", "ui/button_arrow_left", {kW / 2 + kStep, -(kFirstRow + 3 * kStep)}, kKey, art, [gate] {
    if (gate) gate->DeleteChar();
  });
  Parental(Anchor(Node(keypad, "Hint"), kTopLeft, {kW / 2, -1425}, {760, 70}), "PARENTAL_GATE_HINT", 38, kInkSoft);
  return keypad;
}

// One link of the parents' area: a picture and its caption on a light card.
Text* InfoLink(GameObject* grid, std::string name, std::string_view picture, std::string caption, const Art& art,
               std::function<void()> open) {
  // The card gets no size of its own, because the grid gives each child its cell of 405 by 160.
  // The icon's place and the caption's insets are chosen for that size.
  GameObject* card = Node(grid, std::move(name));
  Image* plate = Sliced(card, art.well, 31, 1);
  Clickable(card, plate, art.click, std::move(open));
  kit::Picture(Anchor(Node(card, "Icon"), kTopLeft, {80, -80}, {120, 120}), picture);
  GameObject* label = Node(card, "Caption");
  engine::RectTransform& rt = kit::Rt(label);
  rt.SetAnchors({0, 0}, {1, 1});
  // The icon is 120 wide around x 80 and so ends at 140; the caption starts at 150, and with 16
  // left free on the right it has 239 units of the 405-wide cell.
  rt.SetOffsetMin({150, 8});
  rt.SetOffsetMax({-16, -8});
  Text* text = Parental(label, std::move(caption), 38, kInk, true);
  text->alignment = TextAnchor::MiddleLeft;
  return text;
}

GameObject* Row(GameObject* parent, std::string name, float height) {
  GameObject* row = Node(parent, std::move(name));
  // The column that holds the rows controls their height, so a row states the height it wants
  // through a layout element; a size set directly would be overwritten.
  row->AddComponent<engine::LayoutElement>()->preferredHeight = height;
  return row;
}

Text* FlowText(GameObject* parent, std::string name, float size, Color color = kInk, bool bold = false) {
  Text* label = Body(Node(parent, std::move(name)), size, color, bold, TextAnchor::UpperLeft);
  // Running text has no fixed row height: the column asks the label for the height it needs, so a
  // longer translation pushes the following rows down.
  label->verticalOverflow = engine::VerticalOverflow::Overflow;
  return label;
}

GameObject* BuildInfo(GameObject* safe, const Art& art, Handle<ParentalController> gate,
                      ParentalControllerSettings& settings, const std::shared_ptr<const AnimatorController>& anim) {
  constexpr float kW = 960, kH = 1640;
  GameObject* info = Anchor(Node(safe, "Info"), kCentre, {0, 0}, {kW, kH});
  Paper(info, art);
  settings.info = info;
  settings._animInfo = info->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = anim});
  // The same wrapper as in BuildSettings, here for the methods of the gate's controller.
  auto link = [gate](void (ParentalController::*open)()) {
    return [gate, open] {
      if (gate) (gate.get()->*open)();
    };
  };

  GameObject* view = Node(info, "Scroll");
  kit::Rt(view).Stretch({50, 60}, {50, 150});
  view->AddComponent<Image>(nullptr, Color::Clear());  // drags on empty space scroll too
  view->AddComponent<engine::RectMask2D>();
  GameObject* content = Node(view, "Content");
  engine::RectTransform& crt = kit::Rt(content);
  // Anchored and pivoted at the top edge, so when the fitter changes the height the content grows
  // downwards and its first row stays at the top of the view.
  crt.SetAnchors({0, 1}, {1, 1});
  crt.SetPivot({0.5f, 1});
  crt.SetSizeDelta({0, 0});
  crt.SetAnchoredPosition({0, 0});
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->padding = {10, 10, 10, 30};
  column->spacing = 26;
  column->childControlWidth = column->childControlHeight = true;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = false;
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
  settings.hlg = column;
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = &crt;
  scroll->horizontal = false;

  Parental(Row(content, "InfoTitle", 100), "PARENTAL_TITLE", 64, kInk, true);
  Text* intro = FlowText(content, "Intro", 40);
  intro->gameObject().AddComponent<SetTextParental>(SetTextParentalSettings{.textCode = "PARENTAL_INTRO"});

  // The height is worked out by hand for two rows of cells and one gap: 2 * 160 + 24 = 344. A
  // third row of links needs this number raised, since a fixed row height does not follow the
  // grid.
  GameObject* grid = Row(content, "Links", 2 * 160 + 24);
  auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
  // Two cells and the gap take 2 * 405 + 24 = 834 units, which fits the 860 left by the panel's
  // width of 960 and the insets of 50 on both sides.
  cells->cellSize = {405, 160};
  cells->spacing = {24, 24};
  cells->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  cells->constraintCount = 2;
  cells->childAlignment = TextAnchor::UpperCenter;
  Text* rate = InfoLink(grid, "Rate", "menu/link_review", "PARENTAL_RATE", art, link(&ParentalController::RateApp));
  Text* more = InfoLink(grid, "MoreGames", "menu/link_more_games", "PARENTAL_MORE_GAMES", art,
                        link(&ParentalController::MoreGames));
  Text* web =
      InfoLink(grid, "Website", "menu/link_web", "PARENTAL_WEBSITE", art, link(&ParentalController::OpenPimola));
  Text* privacy =
      InfoLink(grid, "Privacy", "menu/link_privacy", "PARENTAL_PRIVACY", art, link(&ParentalController::OpenPrivacy));
  grid->AddComponent<OneSizePerRow>()->labels = {rate, more, web, privacy};  // the two rows read as one block

  Parental(Row(content, "FollowUs", 70), "PARENTAL_FOLLOW_US", 46, kInk, true);
  GameObject* social = Row(content, "Social", 150);
  struct Social {
    const char* name;
    const char* picture;
    void (ParentalController::*open)();
  };
  const Social kSocial[] = {{"TikTok", "menu/link_tiktok", &ParentalController::OpenTiktok},
                            {"Twitter", "menu/link_twitter", &ParentalController::OpenTwitter},
                            {"Facebook", "menu/link_facebook", &ParentalController::OpenFacebook},
                            {"Instagram", "menu/link_instagram", &ParentalController::OpenInstagram}};
  for (int i = 0; i < 4; ++i)
    Round(social, kSocial[i].name, kSocial[i].picture, {430 + (i - 1.5f) * 180, -75}, 140, art, link(kSocial[i].open));
  // The credits start below the fold: say so where the area is first seen.
  Parental(Row(content, "ScrollHint", 60), "PARENTAL_SCROLL_HINT", 34, kInkSoft);

  Parental(Row(content, "CreditsTitle", 80), "PARENTAL_CREDITS_TITLE", 52, kInk, true);
  FlowText(content, "CreditsIntro", 36)
      ->gameObject()
      .AddComponent<SetTextParental>(SetTextParentalSettings{.textCode = "PARENTAL_CREDITS_INTRO"});
  // The credits component fills this label once the parents' texts are there and again after a
  // change of language, so no text is set here.
  FlowText(content, "Credits", 32, Color::Hex(0x2B2D42, 0.85f))->gameObject().AddComponent<ParentsCredits>();

  GameObject* version = Row(content, "Version", 60);
  // The word is aligned right and ends at 30, the number is aligned left and starts at 50. They
  // keep a gap of 20 between them however long the translated word is.
  Text* word = Parental(Anchor(Node(version, "Word"), kCentre, {-120, 0}, {300, 60}), "PARENTAL_VERSION", 34, kInkSoft);
  word->alignment = TextAnchor::MiddleRight;
  Text* number =
      Body(Anchor(Node(version, "Number"), kCentre, {200, 0}, {300, 60}), 34, kInkSoft, false, TextAnchor::MiddleLeft);
  number->text = engine::Device::AppVersion();

  CloseCorner(info, kW, art, [gate] {
    if (gate) gate->CloseInfo();
  });
  // Only the parents' area is switched off by itself; the keypad stays active under the root, so
  // when the gate is first shown the keypad comes up alone.
  info->SetActive(false);
  return info;
}

ParentalController* BuildGate(engine::Engine& engine, const Art& art) {
  GameObject* root = Stretched("ParentalGate", &kit::RootCanvas(engine, "ParentalCanvas", kGateOrder)->gameObject());
  // The controller comes before its widgets, because their callbacks need its handle. Its settings
  // are filled in afterwards through the base reference below.
  auto* gate = root->AddComponent<ParentalController>();
  Handle<ParentalController> handle(gate);

  // Made before the safe panel and so drawn behind it: taps on a panel stop at its sheet, and only
  // those beside it reach the background and close the gate.
  GameObject* background = Stretched("Background", root);
  Image* dim = background->AddComponent<Image>(nullptr, Color::Hex(0x2B2D42, 0.6f));
  Clickable(background, dim, art.click, [handle] {
    if (handle) handle->CloseFromBackground();
  })->pressScale = 1;

  GameObject* safe = Stretched("SafePanel", root);
  safe->AddComponent<SafeAreaParental>();
  auto anim = GatePanelAnimator();
  ParentalControllerSettings& settings = *gate;
  BuildKeypad(safe, art, handle, settings, anim);
  BuildInfo(safe, art, handle, settings, anim);
  root->SetActive(false);
  return gate;
}

// ---- the rating prompt and the quit pop-up ----

GameObject* BuildRatePrompt(engine::Engine& engine, const Art& art, Handle<ParentalController> gate) {
  GameObject* root = Stretched("RatePopup", &kit::RootCanvas(engine, "RateCanvas", kRateOrder)->gameObject());
  auto* rate = root->AddComponent<RateFunctions>(RateFunctionsSettings{.parentalGate = gate});
  Handle<RateFunctions> self(rate);
  auto call = [self](void (RateFunctions::*op)()) {
    return [self, op] {
      if (self) (self.get()->*op)();
    };
  };
  Stretched("Dim", root)->AddComponent<Image>(nullptr, kDim);
  constexpr float kW = 900, kH = 1120;
  GameObject* panel = Anchor(Node(root, "Panel"), kCentre, {0, 0}, {kW, kH});
  Paper(panel, art);
  root->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {PopInClip("Panel")}});

  // Each row is x, distance from the top, and size. The middle star is larger, 190 against 140,
  // and 25 units higher than the two at x 280 and 620.
  const float kStars[][3] = {{kW / 2 - 170, 175, 140}, {kW / 2, 150, 190}, {kW / 2 + 170, 175, 140}};
  for (int i = 0; i < 3; ++i)
    kit::Picture(Anchor(Node(panel, "Star" + std::to_string(i)), kTopLeft, {kStars[i][0], -(kStars[i][1])},
                        {kStars[i][2], kStars[i][2]}),
                 "menu/rate_star");
  Localised(Anchor(Node(panel, "RateTitle"), kTopLeft, {kW / 2, -330}, {780, 100}), "RATE_TITLE", 62, kInk, true);
  Localised(Anchor(Node(panel, "Message"), kTopLeft, {kW / 2, -510}, {780, 220}), "RATE_MESSAGE", 42);
  Pill(panel, "Yes", "RATE_YES", {kW / 2, -730}, {620, 140}, kSun, art, call(&RateFunctions::OpenRate));
  Pill(panel, "No", "RATE_NO", {kW / 2, -890}, {620, 130}, kSky, art, call(&RateFunctions::CloseRate));
  GameObject* never = Anchor(Node(panel, "Never"), kTopLeft, {kW / 2, -1030}, {620, 90});
  // A clear image gives this plain text line a touch area of 620 by 90, larger than the letters
  // themselves.
  Image* hit = never->AddComponent<Image>(nullptr, Color::Clear());
  Clickable(never, hit, art.click, call(&RateFunctions::DontShowAgainRate));
  Localised(Stretched("Label", never), "RATE_NEVER", 38, kInkSoft);
  root->SetActive(false);
  return root;
}

GameObject* BuildQuit(engine::Engine& engine, const Art& art) {
  GameObject* root = Stretched("QuitPopup", &kit::RootCanvas(engine, "QuitCanvas", kQuitOrder)->gameObject());
  Handle<QuitPopup> quit(root->AddComponent<QuitPopup>());
  Stretched("Dim", root)->AddComponent<Image>(nullptr, kDim);
  constexpr float kW = 880, kH = 700;
  GameObject* panel = Anchor(Node(root, "Panel"), kCentre, {0, 0}, {kW, kH});
  Paper(panel, art);
  root->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {PopInClip("Panel")}});
  Localised(Anchor(Node(panel, "QuitTitle"), kTopLeft, {kW / 2, -190}, {760, 200}), "QUIT_TITLE", 76, kInk, true);
  // The two answers mirror each other on the 880-wide panel, at x 250 and 630, and the captions
  // further down repeat the same two values.
  Round(panel, "Yes", "ui/button_ok", {250, -430}, 210, art, [quit] {
    if (quit) quit->Quit();
  });
  Round(panel, "No", "ui/button_close", {kW - 250, -430}, 210, art, [quit] {
    if (quit) quit->Close();
  });
  Localised(Anchor(Node(panel, "YesCaption"), kTopLeft, {250, -585}, {300, 80}), "QUIT_YES", 46, kInk, true);
  Localised(Anchor(Node(panel, "NoCaption"), kTopLeft, {kW - 250, -585}, {300, 80}), "QUIT_NO", 46, kInk, true);
  root->SetActive(false);
  return root;
}

}  // namespace

// ---- the scene ----

void RegisterMainMenuScene(engine::Engine& engine) {
  // The builder keeps a reference to the engine, so the engine has to live as long as the scene
  // stays registered. The scene passed in is not used, since the objects are created through the
  // engine.
  engine.RegisterScene(std::string(kMainMenuScene), [&engine](engine::Scene&) { BuildMainMenuScene(engine); });
}

void BuildMainMenuScene(engine::Engine& engine) {
  // The scene can be entered more than once in a run while systems belong to the engine, so the
  // tween system is added only when it is not there yet.
  if (!engine.FindSystem<engine::TweenSystem>()) engine.AddSystem<engine::TweenSystem>();
  kit::InstallUiColorTargets();
  const Art art{engine::Texture::Load("ui/panel"), engine::Texture::Load("ui/panel_inner"),
                engine::Texture::Load("menu/pill"), engine::AudioClips::Load("sounds/click")};

  kit::SceneCamera(engine, kSky);
  GameObject* flow = engine.CreateObject("MainMenu");
  // Created with just the click sound, since the buttons built below already need its handle. The
  // rest of its settings are filled in as the objects come into being.
  auto* menu = flow->AddComponent<MainMenuManager>(MainMenuManagerSettings{.mainMenuButtonClickAudioClip = art.click});
  flow->AddComponent<RateNativo>();
  flow->AddComponent<MenuMusic>(engine::AudioClips::Load("sounds/music/menu"));
  Handle<MainMenuManager> menuHandle(menu);

  GameObject* canvas = &kit::RootCanvas(engine, "MenuCanvas")->gameObject();
  BuildWorld(canvas, art);
  GameObject* safeArea = Stretched("SafeArea", canvas);
  safeArea->AddComponent<engine::SafeAreaFitter>();
  menu->safeArea = &kit::Rt(safeArea);
  BuildTop(safeArea, art, menuHandle);
  // The bottom-right corner, whatever the screen's height.
  GameObject* version = Anchor(Node(safeArea, "Version"), {1, 0}, {-120, 50}, {200, 50});
  kit::Label(version, "", 30, engine::Color::Hex(0xFFF9F0, 0.85f), false);
  version->AddComponent<VersionText>();

  // The gate has to exist before the settings panel and the rating prompt, which both keep it to
  // put their links for grown-ups behind it.
  ParentalController* gate = BuildGate(engine, art);
  SettingsController* settings = BuildSettings(engine, art, gate);
  menu->settingsController = settings;
  // The manager gets the root object of each pop-up, the same one its builder left inactive, so
  // the object's active state tells whether that pop-up is open.
  menu->_settingsPopup = &settings->gameObject();
  menu->parental = &gate->gameObject();
  menu->_parentalPopup = &gate->gameObject();
  menu->_ratePopUp = BuildRatePrompt(engine, art, gate);
  menu->_quitPopup = BuildQuit(engine, art);

  engine::CanvasGroup* cover = kit::FadeCover(engine, kSkyLight);
  // The transition and the fades point at each other, so one link must be set later: the
  // transition is made without its partner, the fades take it in their settings, and the last line
  // closes the circle.
  auto* transition = flow->AddComponent<SceneTransition>(SceneTransitionSettings{.buttonClip = art.click});
  auto* fades = flow->AddComponent<MenuInOut>(SceneInOutSettings{.sceneTransition = transition, .fadeCanvas = cover});
  transition->sceneInOut = fades;
}

// ---- credits ----

namespace {

// The outside works in the game, as parents read them: the name and who
// gave it under which licence stay as the authors write them; what each one
// gives the game is a text of the parents' table.
struct Credit {
  // Name and author are printed as they stand, while the middle field is a code looked up for each
  // language.
  const char* name;
  const char* what;  // text code
  const char* by;
};
// The works appear in the order of this table. A new entry also needs its text code in the
// parents' table.
constexpr Credit kCredits[] = {
    {"Fluent UI Emoji", "PARENTAL_CREDITS_EMOJI", "Microsoft; fluentui-emoji, Mohammad Abu Mattar · MIT"},
    {"OpenMoji", "PARENTAL_CREDITS_OPENMOJI", "HfG Schwäbisch Gmünd · CC BY-SA 4.0"},
    {"Andika", "PARENTAL_CREDITS_ANDIKA", "SIL International · SIL Open Font License 1.1"},
    {"Comfortaa", "PARENTAL_CREDITS_COMFORTAA", "Johan Aakerlund · SIL Open Font License 1.1"},
    {"FluidR3 GM", "PARENTAL_CREDITS_FLUIDR3", "Frank Wen · MIT"},
    {"eSpeak NG", "PARENTAL_CREDITS_ESPEAK", "Jonathan Duddington, Reece H. Dunn · GPL-3.0-or-later"},
};

}  // namespace

// Builds the whole credits text for one language: a paragraph for each work with its name in bold,
// what it gives the game and the author with the licence in brackets, then two closing paragraphs.
std::string ParentsCreditsText(const TextsParental& texts, LanguageCode language) {
  std::string out;
  for (const Credit& c : kCredits) {
    // A blank line goes before each paragraph but the first, so the text does not start with empty
    // lines.
    out += out.empty() ? "" : "\n\n";
    out += "<b>" + std::string(c.name) + "</b> — " + texts.GetText(language, c.what) + " (" + c.by + ")";
  }
  out += "\n\n" + texts.GetText(language, "PARENTAL_CREDITS_OWN");
  out += "\n\n" + texts.GetText(language, "PARENTAL_CREDITS_LICENCES");
  return out;
}

}  // namespace cloudhop
