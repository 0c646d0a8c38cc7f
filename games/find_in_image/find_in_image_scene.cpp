/*
 * Builds the picture-hunt scene and the small behaviours it needs around the manager, which is
 * given its parts and runs the rounds. The builder loads the art, lays out the play area,
 * selector, victory panel and tutorial hand on nested canvases, and gathers pointers, sounds and
 * template functions in one settings object. That object is moved into the manager last, so the
 * parts must exist first. The templates share ownership of the loaded art, because they may be
 * called after the builder has returned. The hand reads the manager's round in each LateUpdate;
 * the back key and top bar reach their targets through handles.
 */
#include "games/find_in_image/find_in_image_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/find_in_image/find_in_image_manager.h"
#include "platform/render/render.h"
#include "platform/resources/resources.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// These orders stack the layers: selector 20, effects 29, hand 30, victory 40, its confetti 41,
// top bar 50. The top bar therefore stays above the victory panel, and the selector covers the
// play area, which lies on the root canvas at 0.
constexpr int kSelectorOrder = 20;
constexpr int kTutorialOrder = 30;
constexpr int kVictoryOrder = 40;
constexpr int kTopBarOrder = 50;

// Reference units from the top edge: the clue shelf under the top bar, the picture below it.
constexpr float kShelfTop = 236, kShelfHeight = 224;
// 236 + 224 + 24 = 484, so the picture follows when the shelf is moved or made taller.
constexpr float kPictureTop = kShelfTop + kShelfHeight + 24;
// Grows with the clue spacing from the rules, so the bar keeps room for four slots when that
// spacing changes.
constexpr Vec2 kClueBar{4 * kClueSpacing + 190, 200};
constexpr float kClueSize = 178;
constexpr float kSpotSize = 190;  // picture pixels: the tap area round a thing
constexpr Vec2 kSelectorCell{470, 300};

struct Art : CommonPictures {
  // Shared by the template functions, so these stay loaded as long as one of those functions
  // lives.
  std::shared_ptr<Texture> background, clueFrame, marker;
  // The index here is the level number, so the order of the names decides the order of the levels.
  std::vector<FindInImagePicture> levels;
  engine::AudioClipPtr correct, click, tap, win, cheer;
};

// Fills the common pictures through the base class, then adds this game's own. Full level pictures
// are not kept in the result: it holds their names and sizes alone.
Art LoadArt(const FindInImageSceneOptions& options) {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.background = Texture::Load("bg/hills");
  a.clueFrame = Texture::Load("find_in_image/clue_frame");
  a.marker = Texture::Load("find_in_image/marker");
  // Names and sizes only (a picture's size is read from its file without decoding it).
  for (const std::string& name : options.pictures.empty() ? FindInImagePictures() : options.pictures) {
    // Held for one turn of the loop, just long enough to read width and height; the level entry
    // keeps no pointer to it.
    const std::shared_ptr<Texture> picture = Texture::Load(name);
    // A thumbnail mirrors the picture's own name under "thumbs/". When no such .png exists the
    // entry's thumbnail name is left empty.
    const std::string small = "thumbs/" + name;
    a.levels.push_back({.name = name,
                        .thumbnail = engine::Resources::Find(small, {".png"}) ? small : "",
                        .size = {static_cast<float>(picture->width()), static_cast<float>(picture->height())}});
  }
  a.correct = engine::AudioClips::Load("sounds/correct_3");
  a.click = engine::AudioClips::Load("sounds/click");
  a.tap = engine::AudioClips::Load("sounds/pop");
  a.win = engine::AudioClips::Load("sounds/win_2");
  a.cheer = engine::AudioClips::Load("sounds/cheer_2");
  return a;
}

// One look for two uses: 6 pieces for a tap that only twinkles, 14 for a spot. Because it plays on
// enable, switching an inactive object on is enough to start the burst.
ParticleLook Sparkles(int burst) {
  return {.pictures = {"fx/star", "fx/spark"},
          .burst = burst,
          .duration = 0.5f,
          .lifetime = {0.4f, 0.8f},
          .speed = {250, 650},
          .size = {34, 66},
          .spin = {-240, 240},
          .color = {kSun, Color::White()},
          .gravity = 0,
          .shape = engine::EmitterShape::Circle,
          .playOnEnable = true};
}

// A tap on the picture that finds nothing still twinkles where the finger lands.
class PictureTouch : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  engine::AudioClipPtr clip;
  // The layer that twinkles are put in. It sits above the picture, so the sparks are not clipped
  // by the scroll view's mask.
  Handle<GameObject> effects;

  // Runs on the press, not on the release, so a swipe that starts on the picture is answered as
  // well.
  void OnPointerDown(const engine::PointerEventData& e) override {
    PlaySceneSound(clip, 0.5f);
    // The sound needs no parent, so it has already played when the effects layer turns out to be
    // gone.
    if (!effects) return;
    GameObject* o = Placed("Twinkle", effects.get(), kCentre, {0, 0}, {10, 10});
    // Replaces the centred placement with the finger's own position; the object had to be created
    // under its parent first.
    o->transform().SetPosition({e.position.x, e.position.y, 0});
    AddParticles(o, "Stars", Sparkles(6), kTutorialOrder);
    // One second outlasts the longest spark, which lives 0.8 s, so nothing is cut off and repeated
    // taps do not pile up objects.
    engine::Engine::Current().Destroy(o, 1.0f);
  }
};

// The victory: a prize pops up with a cheer each time the panel shows.
class VictoryShow : public engine::Behaviour {
 public:
  // Set by MakeVictory after the component is added, which is why OnEnable checks it before use.
  Handle<Image> prize;
  engine::AudioClipPtr win, cheer;

 protected:
  // Tied to the panel's active flag: the manager needs no call of its own for sound or prize, but
  // the panel must be switched off before it can play them again.
  void OnEnable() override {
    PlaySceneSound(win);
    PlaySceneSound(cheer);
    if (prize) PicturePop(prize->transform(), {});
  }
};

// Without words: a hand taps the thing one clue shows, when it is in view;
// otherwise it swipes the picture along. It goes with the first find.
class TutorialHand : public engine::Behaviour {
 public:
  // Seconds for one tap or one swipe, including the rest before it repeats.
  static constexpr float kLoop = 2.2f;
  Handle<Image> hand;
  // The scroll view, whose rectangle on the screen decides whether a thing counts as visible and
  // where the swipe runs.
  Handle<RectTransform> view;
  std::shared_ptr<Texture> up, down;
  // shown is the wish to see the hand, which can be true while the image is off, as during a pan.
  // marksSeen tells whether the next find also stores the tutorial as seen.
  bool shown = false, marksSeen = false;

  // Restarts the gesture from its beginning. With firstTime true the stored key is written at the
  // first find, so a child who leaves without finding anything gets the hand again on the next
  // visit.
  void Show(bool firstTime) {
    shown = true;
    marksSeen = firstTime;
    t_ = 0;
  }

 protected:
  void LateUpdate() override {
    FindInImageManager* m = FindInImageManager::Instance();
    // Being in a game is not enough: input is off while the picture pans, and a hand would then
    // invite taps that do nothing.
    const bool playing = m && m->isInGame && m->InputEnabled;
    // Checked before drawing, so the hand goes in the same LateUpdate that sees the find. Asking
    // for it while the round already has finds puts it away again at once.
    if (shown && m && m->round._objectsFound > 0) {
      if (marksSeen) minigame::MarkSeen(kFindInImageTutorialKey);
      shown = false;
    }
    if (!hand) return;
    hand->SetEnabled(shown && playing);
    // Past this point the manager is known to exist, since playing is false without it; the
    // dereference below relies on that. Returning here also stops the clock, so the gesture
    // resumes where it paused.
    if (!hand->enabled()) return;
    // Wraps and keeps the remainder: 2.1 s plus a frame of 0.2 s gives 0.1 s.
    t_ = std::fmod(t_ + engine::Time::deltaTime(), kLoop);
    const engine::Rect area = ScreenRect(&view->gameObject());
    // Looked up anew in each frame, because the child may scroll the thing in or out of view while
    // the hand is showing.
    const std::optional<Vec3> spot = VisibleSpot(*m, area);
    const bool pressed = t_ > 0.6f && t_ < 1.2f;
    hand->SetTexture(pressed ? down : up);
    Vec3 at;
    if (spot) {
      // Zero while pressed, otherwise growing with the time from the middle of the press at 0.9 s:
      // 36 units at 0.3 s, and the full 60 from 1.9 s on.
      const float lift = pressed ? 0 : 60 * std::min(1.0f, std::abs(t_ - 0.9f));
      at = *spot + Vec3{70, -90 - lift, 0};
    } else {  // a swipe from right to left across the picture
      // Progress of the swipe, held at 0 before 0.6 s and at 1 after 1.8 s. At 1.2 s it is 0.5,
      // which puts the hand at half the view's width on its way from 0.75 to 0.25.
      const float s = std::clamp((t_ - 0.6f) / 1.2f, 0.0f, 1.0f);
      at = {area.x + area.width * (0.75f - 0.5f * s), area.y + area.height * 0.45f, 0};
      // Overrides the tap's texture chosen above. The hand is down from 0.5 to 1.9 s, a tenth of a
      // second longer than the slide at either end.
      hand->SetTexture(t_ > 0.5f && t_ < 1.9f ? down : up);
    }
    hand->transform().SetPosition(at);
  }

 private:
  // Takes the first clue in bar order whose thing has its centre inside the view, and gives that
  // centre on the screen.
  static std::optional<Vec3> VisibleSpot(FindInImageManager& m, const engine::Rect& area) {
    for (int id : m.round.cluesList) {
      auto found = m._objectsDictionary.find(id);
      // An id may have no entry or an object that is already gone; such a clue is passed over.
      if (found == m._objectsDictionary.end() || !found->second) continue;
      const engine::Rect r = ScreenRect(&found->second->gameObject());
      const Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
      // The right margin is wider because the hand is placed 70 units to the right of the spot. In
      // a view from 0 to 1000, centres between 80 and 840 count.
      if (c.x > area.x + 80 && c.x < area.x + area.width - 160 && c.y > area.y && c.y < area.y + area.height)
        return Vec3{c.x, c.y, 0};
    }
    return std::nullopt;
  }
  float t_ = 0;
};

// ---- templates ----

GameObject* MakeSpot(GameObject* parent, const Art& art) {
  // Sized in picture pixels, so the tap area grows and shrinks with the container it ends up in.
  GameObject* o = Placed("Spot", parent, kTopLeft, {0, 0}, {kSpotSize, kSpotSize});
  auto* area = o->AddComponent<Image>(nullptr, Color::Clear());
  // The clear image starts out letting touches through to the picture below.
  area->raycastTarget = false;
  GameObject* marker = Placed("Marker", o, kCentre, {0, 0}, {kSpotSize * 1.2f, kSpotSize * 1.2f});
  Picture(marker, art.marker);
  // Present but invisible: at scale 0 the marker waits to be scaled up.
  marker->transform().SetLocalScale({0, 0, 1});
  GameObject* particle = Placed("Sparkles", o, kCentre, {0, 0}, {10, 10});
  AddParticles(particle, "Stars", Sparkles(14), kTutorialOrder);
  // Must stay off until the find, because the sparkles burst as soon as their object is enabled.
  particle->SetActive(false);
  auto* spot = o->AddComponent<FindInImageObject>();
  spot->Particle = particle;
  return o;
}

GameObject* MakeClue(GameObject* parent, const Art& art) {
  GameObject* o = Placed("Clue", parent, {0, 0}, {0, 0}, {kClueSize, kClueSize});
  // The frame's paper corners round the clip off; the clip keeps inside the
  // frame's soft outer edge, where the picture would show through.
  o->AddComponent<engine::RectMask2D>()->padding = {4, 4, 4, 4};
  GameObject* picture = Placed("Picture", o, kCentre, {0, 0}, {1, 1});
  // The pivot is the top-left corner, as for the container and the spots, so offsets into the
  // picture are measured from the same corner.
  Rt(picture).SetPivot({0, 1});
  auto* image = picture->AddComponent<Image>();
  image->raycastTarget = false;
  // Added after the picture so that it is drawn over the picture's edges.
  GameObject* frame = Stretched("Frame", o);
  Picture(frame, art.clueFrame, Color::White(), false);
  auto* clue = o->AddComponent<FindInImageClue>();
  clue->_image = image;
  return o;
}

GameObject* MakeSelectorButton(GameObject* parent, const Art& art) {
  GameObject* o = Ui("LevelButton", parent);
  Rt(o).SetSizeDelta(kSelectorCell);
  // The panel takes the touch for the button; the picture on top has its raycasts switched off so
  // it cannot get in the way.
  Sliced(o, art.panel, 60, 0.5f)->raycastTarget = true;
  auto* button = o->AddComponent<engine::Button>();
  Image* picture = Backdrop(o, nullptr, {0.5f, 0.5f}, {16, 16}, {16, 16});
  picture->raycastTarget = false;
  auto* selector = o->AddComponent<FindInImageLevelSelectorButton>();
  selector->bgImage = picture;
  selector->button = button;
  return o;
}

// ---- the scene's parts ----

struct Play_ {
  // Plain pointers serve here because they are used while the scene is being built; the objects
  // belong to the scene.
  GameObject* shelf = nullptr;
  RectTransform* bar = nullptr;
  engine::ScrollRect* scroll = nullptr;
  RectTransform* container = nullptr;
  Image* picture = nullptr;
  RectTransform* spots = nullptr;
};

// Lays the clue shelf along the top and the scroll view under it. The container inside holds the
// picture and, over it, the spots, so both move together when the child scrolls.
Play_ MakePlayArea(GameObject* canvas, GameObject* effects, const Art& art) {
  Play_ p;
  p.shelf = Stretched("ClueShelf", canvas, {0, 1}, {1, 1}, {24, 0}, {24, 0});
  // Anchored to both sides, the width is given as a difference: -48 leaves 24 units free at either
  // side.
  Rt(p.shelf).SetSizeDelta({-48, kShelfHeight});
  // Places the shelf's centre at -236 - 112 = -348 from the top edge.
  Rt(p.shelf).SetAnchoredPosition({0, -kShelfTop - kShelfHeight / 2});
  Sliced(p.shelf, art.panel, 60, 0.6f);  // its paper is the clue frames' paper
  GameObject* bar = Placed("ClueBar", p.shelf, kCentre, {0, 0}, kClueBar);
  p.bar = &Rt(bar);

  // Starts at 15% of the canvas height, which leaves the bottom strip free, and ends 484 units
  // below the top.
  GameObject* view = Stretched("ScrollView", canvas, {0, 0.15f}, {1, 1}, {0, 0}, {0, kPictureTop});
  view->AddComponent<engine::RectMask2D>();
  p.scroll = view->AddComponent<engine::ScrollRect>();
  p.scroll->horizontal = true;
  p.scroll->vertical = false;
  GameObject* container = Placed("Container", view, kTopLeft, {0, 0}, {1, 1});
  Rt(container).SetPivot({0, 1});
  p.container = &Rt(container);
  p.scroll->content = p.container;
  // Stretched over the container, so resizing the container resizes the picture with it.
  GameObject* picture = Stretched("Picture", container);
  p.picture = picture->AddComponent<Image>();
  auto* touch = picture->AddComponent<PictureTouch>();
  touch->clip = art.tap;
  touch->effects = effects;
  // A holder without size at the picture's top-left corner. A spot's position is thus its distance
  // from that corner, with y counted downwards as negative.
  GameObject* spots = Placed("Spots", container, kTopLeft, {0, 0}, {0, 0});
  Rt(spots).SetPivot({0, 1});
  p.spots = &Rt(spots);
  return p;
}

// Returns the group that fades and blocks the whole layer, and hands the grid that receives the
// buttons back through container.
engine::CanvasGroup* MakeSelector(GameObject* canvas, GameObject** container) {
  GameObject* layer = Stretched("LevelSelector", canvas);
  AddNestedCanvas(layer, kSelectorOrder);
  auto* group = layer->AddComponent<engine::CanvasGroup>();
  // Catches touches that miss the buttons, so they do not reach the play area underneath.
  Backdrop(layer, Texture::Load("bg/meadow"))->raycastTarget = true;
  // 2 * 470 + 40 = 980 units: exactly two cells and the gap between them.
  GameObject* levels = Placed("Levels", layer, kCentre, {0, -60}, {2 * kSelectorCell.x + 40, 1400});
  auto* grid = levels->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = kSelectorCell;
  grid->spacing = {40, 40};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->childAlignment = engine::TextAnchor::MiddleCenter;
  *container = levels;
  return group;
}

// Builds the panel and the confetti as siblings, not parent and child, so the manager can start
// the confetti before the panel shows.
GameObject* MakeVictory(GameObject* canvas, const Art& art, GameObject** confetti) {
  GameObject* o = Stretched("Victory", canvas);
  AddNestedCanvas(o, kVictoryOrder);
  o->AddComponent<Image>(nullptr, Color(kInk.r, kInk.g, kInk.b, 0.35f));  // holds touches while it shows
  GameObject* glow = Placed("Glow", o, kCentre, {0, 120}, {900, 900});
  Picture(glow, art.shine, Color(1, 1, 1, 0.85f));
  GameObject* prize = Placed("Prize", o, kCentre, {0, 120}, {560, 560});
  auto* show = o->AddComponent<VictoryShow>();
  show->prize = Picture(prize, Texture::Load("celebration/trophy"));
  glow->AddComponent<GlowBehind>(show->prize, 20.0f, 0.85f);
  show->win = art.win;
  show->cheer = art.cheer;
  // Switched off last, when the show has its prize and sounds; enabling it later starts them.
  o->SetActive(false);

  *confetti = Placed("Confetti", canvas, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook look{.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                    .burst = 16,
                    .lifetime = {2.4f, 3.4f},
                    .speed = {150, 600},
                    .size = {34, 60},
                    .spin = {-300, 300},
                    .gravity = 200,
                    .radius = 540,
                    .angle = 25,
                    .playOnEnable = true};
  // The emitter sits 40 units above the top edge, and the half turn points it down into the
  // screen. Its order is one above the panel, so pieces fall in front of the prize.
  AddParticles(*confetti, "Pieces", look, kVictoryOrder + 1)->transform().SetLocalRotation(180);
  (*confetti)->SetActive(false);
  return o;
}

TutorialHand* MakeTutorial(GameObject* canvas, const Art& art, RectTransform* view) {
  GameObject* layer = Stretched("Tutorial", canvas);
  AddNestedCanvas(layer, kTutorialOrder);
  GameObject* hand = Placed("Hand", layer, kCentre, {0, 0}, {230, 230});
  auto* t = layer->AddComponent<TutorialHand>();
  t->hand = Picture(hand, art.hand);
  // The image is switched off, not the layer: TutorialHand sits on the layer and must keep getting
  // its LateUpdate to notice when play begins.
  t->hand->SetEnabled(false);
  t->view = view;
  t->up = art.hand;
  t->down = art.handDown;
  return t;
}

}  // namespace

std::vector<std::string> FindInImagePictures() { return engine::Resources::ListFolder("FindInImage", {".png"}); }

void BuildFindInImageScene(engine::Engine& e, const MinigameRow& row, const FindInImageSceneOptions& options) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  // Shared because the template and button functions below hold on to it after this function
  // returns; const because they use it together.
  auto art = std::make_shared<const Art>(LoadArt(options));

  SceneCamera(e, Color::Hex(0x8FD3FF));
  GameObject* canvas = &RootCanvas(e, "Canvas", 0)->gameObject();
  Backdrop(canvas, art->background);
  GameObject* effects = Stretched("Effects", canvas);
  // One below the hand, so the twinkle layer never covers it.
  AddNestedCanvas(effects, kTutorialOrder - 1);
  Play_ play = MakePlayArea(canvas, effects, *art);

  FindInImageManagerSettings s;
  s._topBarTransform = play.bar;
  s._containerTransform = play.container;
  s._scrollRect = play.scroll;
  s._mainImage = play.picture;
  s._objectsHolder = play.spots;
  // Captures the art by shared pointer; a reference to the local variable would dangle once the
  // scene is built.
  s.objectTemplate = [art](GameObject* parent) { return MakeSpot(parent, *art); };
  s.clueTemplate = [art](GameObject* parent) { return MakeClue(parent, *art); };
  s.levelSelectorButtonTemplate = [art](GameObject* parent) { return MakeSelectorButton(parent, *art); };
  GameObject* levels = nullptr;
  s._LevelSelectorPanel = MakeSelector(canvas, &levels);
  s._LevelSelectorContainer = levels;
  GameObject* confetti = nullptr;
  s._victoryPanel = MakeVictory(canvas, *art, &confetti);
  s._confetti = confetti;
  s._levelSprites = art->levels;
  s._correctSound = art->correct;
  s.musicClip = engine::AudioClips::Load(row.music);
  s.buttonClip = art->click;
  s.levelTexts = options.levelTexts;
  s.sceneTransition = [art] { minigame::GoHome(engine::Engine::Current(), art->click); };
  TutorialHand* tutorial = MakeTutorial(canvas, *art, &Rt(&play.scroll->gameObject()));

  GameObject* managerObject = e.CreateObject("FindInImageManager");
  // The settings are moved from here and must not be read afterwards.
  auto* manager = managerObject->AddComponent<FindInImageManager>(std::move(s));
  // The back key's function can outlive the manager, so it goes through a handle and checks it
  // before the call.
  Handle<FindInImageManager> target = manager;
  managerObject->AddComponent<minigame::BackKey>([target] {
    if (target) target->BackButtonPress();
  });
  // The key is not written here but at the first find, by the hand itself.
  if (minigame::IsFirstTime(kFindInImageTutorialKey)) tutorial->Show(true);
  Handle<TutorialHand> hand = tutorial;
  AddTopBar(
      TopBarLayer(canvas, kTopBarOrder), [art] { minigame::GoHome(engine::Engine::Current(), art->click); },
      [hand] {
        // A hand asked for from the top bar does not store the tutorial as seen.
        if (hand) hand->Show(false);
      });
}

}  // namespace cloudhop
