/*
 * Builds the sorting game's screen in code: pictures and sounds are loaded once, then rows over
 * belts, four zones, the celebration and the tutorial's hand are made and handed to a manager that
 * fills them through an object template. The build order matters, because the settings are moved
 * into the manager, and only then can the hand, the back key and the top bar be tied to it.
 * StartMatch waits for the opening, starts the first level and may show the hand. The hand reads
 * the manager's lists of objects and zones every frame, while the celebration replays whenever its
 * object is switched on.
 */
#include "games/match_objects/match_objects_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "games/match_objects/m_gamemanager.h"
#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

constexpr int kHandOrder = 60;  // the tutorial's hand, above carried pictures
// Above the hand's 60, so the prize and the confetti draw over a hand that still shows.
constexpr int kCelebrationOrder = 70;
constexpr int kTopBarOrder = kIntroLayerOrder + 1;

// Reference units. Rows hang from the top edge, zones from the bottom edge.
constexpr float kFirstRowTop = 430, kRowStep = 300, kRowHeight = 240;
constexpr float kObjectSize = 210;
// The width also sets how far off a drop is accepted: 500 / 200 = 2.5 world units. Resizing a zone
// changes the difficulty too.
constexpr engine::Vec2 kZoneSize{500, 300};
constexpr float kZoneGap = 20, kZoneBottom = 60;
// Two cells of 118 and a margin of 12 on either side make a well of 260, which fits into the
// zone's height of 300.
constexpr float kZoneCell = 118;

// The key under which the hand is remembered as seen. With another key the hand would show once
// more to children who have already met it.
constexpr const char* kTutorialKey = "Match_Tutorial_Shown";

// Ties a kind to the stem of its picture files, because the enum's spellings differ from the file
// names (Corazon is "heart").
struct KindArt {
  ObjectType type;
  const char* name;
};
// LoadArt loads pictures for these rows alone, so a new kind needs a row here. The first row also
// supplies the placeholder pictures that objects, zones and the ghost are made with.
constexpr KindArt kKinds[] = {{ObjectType::Cookie, "cookie"},         {ObjectType::Corazon, "heart"},
                              {ObjectType::Croissant, "croissant"},   {ObjectType::Cupcacke, "cupcake"},
                              {ObjectType::Jingerman, "gingerbread"}, {ObjectType::Lazo, "bow"},
                              {ObjectType::Triangulo, "triangle"},    {ObjectType::Donut, "donut"}};
constexpr int kPicturesPerKind = 3;

// Held through one shared pointer that the object template also keeps, so the pictures outlive the
// build and serve later levels.
struct Art : CommonPictures {
  std::shared_ptr<Texture> background, belt;
  std::vector<std::shared_ptr<Texture>> trophies;
  std::vector<MatchObjects> kinds;
  engine::AudioClipPtr place, back, click, win, cheer, pickUp;
};

Art LoadArt() {
  Art a;
  // Assigns the base part alone; the game's own members are filled below.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.background = Texture::Load("bg/hills");
  a.belt = Texture::Load("match/belt");
  for (const char* t : {"celebration/trophy", "celebration/medal", "celebration/glowing_star"})
    a.trophies.push_back(Texture::Load(t));
  // For Cookie this loads "match/cookie_1" to "match/cookie_3" for the rows and "match/cookie_ref"
  // for the zone. The numbers start at 1, not 0.
  for (const KindArt& k : kKinds) {
    MatchObjects m{.objectType = k.type};
    const std::string base = std::string("match/") + k.name;
    for (int i = 1; i <= kPicturesPerKind; ++i) m.spriteList.push_back(Texture::Load(base + "_" + std::to_string(i)));
    m.referenceSprite = Texture::Load(base + "_ref");
    a.kinds.push_back(std::move(m));
  }
  a.place = engine::AudioClips::Load("sounds/chime");
  a.back = engine::AudioClips::Load("sounds/boop");
  a.click = engine::AudioClips::Load("sounds/click");
  a.win = engine::AudioClips::Load("sounds/win_2");
  a.cheer = engine::AudioClips::Load("sounds/cheer_2");
  a.pickUp = engine::AudioClips::Load("sounds/pop");
  return a;
}

// ---- content behaviours ----

// A finger on a picture: it bobs and pops, so a touch that does not carry it still answers.
class TouchAnswer : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  // A handle, because the picture can be gone by the time of a touch; the touch then does nothing.
  engine::Handle<GameObject> picture;
  engine::AudioClipPtr clip;

  void OnPointerDown(const engine::PointerEventData&) override {
    if (!picture) return;
    // A punch swings around the present scale and ends where it began, so after 0.25 s the picture
    // has its size back.
    engine::tweens::PunchScale(picture->transform(), {0.15f, 0.15f, 0}, 0.25f, 6);
    PlaySceneSound(clip, 0.6f);
  }
};

// Declared ahead: SparkleAtTouch calls it, while its body needs Sparkles() further down.
GameObject* MakeSparkles(GameObject* parent);

// A touch on the open sky or grass sparkles where the finger lands.
class SparkleAtTouch : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData& e) override {
    // The sparkles are made at the parent's centre and then moved to the finger's world position.
    // They remove themselves, so no handle is kept.
    if (GameObject* sparkles = MakeSparkles(&gameObject()))
      sparkles->transform().SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
  }
};

// Shows a level's pictures growing in.
class GrowIn : public engine::Behaviour {
 protected:
  void Start() override {
    // Needs the MatchObject that MakeObject puts on the same picture; without one nothing grows.
    if (auto* grow = GetComponent<MatchObject>()) grow->Grow(0.35f);
  }
};

// The celebration: a dim, a prize popping up among confetti, cheering; gone before the next level shows.
class CelebrationShow : public engine::Behaviour {
 public:
  Handle<Image> dim, prize;
  std::vector<std::shared_ptr<Texture>> prizes;
  engine::AudioClipPtr win, cheer;

 protected:
  // Each activation is one whole show, so the object has to be switched off before it can
  // celebrate again.
  void OnEnable() override {
    PlaySceneSound(win);
    PlaySceneSound(cheer);
    if (!dim || !prize) return;
    // Steps through the prizes in turn: trophy, medal, star, then the trophy again. The empty list
    // is tested first because the remainder by zero is undefined.
    if (!prizes.empty()) prize->SetTexture(prizes[next_++ % prizes.size()]);
    // Ends fades left from an earlier show; a delayed fade-out still waiting would otherwise work
    // against the new fade-in.
    engine::tweens::Kill(dim->gameObject());
    dim->color.a = 0;
    FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0.3f), 0.3f);
    // Queued together with the fade-in: the dim is full after 0.3 s, starts to clear at 3.6 s and
    // is gone at 4.1 s. The prize shrinks from 3.7 s.
    FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0), 0.5f).SetDelay(3.6f);
    PicturePop(prize->transform(), {.shrinkAt = 3.7f});
  }

 private:
  // Not reset in OnEnable, which is what makes the prize change from level to level.
  size_t next_ = 0;
};

// Without words: a hand picks up an object and carries a copy of it to the
// zone of its kind, over and over, until the child carries one.
class TutorialHand : public engine::Behaviour {
 public:
  // One round in seconds: the hand rests until 0.4, presses, carries from 0.6 to 1.9, lets go at
  // 2.1 and rests until 2.6.
  static constexpr float kLoop = 2.6f;
  Handle<M_Gamemanager> manager;
  Handle<Image> hand, ghost;
  std::shared_ptr<Texture> up, down;
  // Whether Done() stores the tutorial as seen. Show() sets it, so a hand called up by "Help" ends
  // without storing anything.
  bool marksSeen = true;

  void Show(bool firstTime) {
    marksSeen = firstTime;
    // Starts the round over, so a hand shown again begins at the object and not halfway to the
    // zone.
    t_ = 0;
    gameObject().SetActive(true);
  }

 protected:
  // Looks up the object and its zone afresh each frame, since the rows keep sliding and the object
  // may have been sorted meanwhile.
  void LateUpdate() override {
    if (!manager || !hand || !ghost) return;
    // One carried picture, by whichever finger, is enough to end the lesson. This comes before the
    // hand is placed, so it is not moved again.
    if (!M_Object::Carried().empty()) return Done();
    M_Object* object = Target();
    M_DropZone* zone = object ? ZoneOf(object->objectType) : nullptr;
    // With nothing left to sort, as between levels, hand and ghost are hidden but the behaviour
    // stays active and resumes with the next objects.
    hand->SetEnabled(object && zone);
    ghost->SetEnabled(object && zone);
    if (!object || !zone || !object->movableObject) return;
    t_ = std::fmod(t_ + engine::Time::deltaTime(), kLoop);
    const Vec3 from = object->movableObject->transform().position(), to = zone->transform().position();
    // 0 until 0.6 s, 0.5 at 1.25 s and 1 from 1.9 s on. The clamp holds the hand still at both
    // ends.
    const float carry = std::clamp((t_ - 0.6f) / 1.3f, 0.0f, 1.0f);
    // Smooth start and stop: a carry of 0.25 gives about 0.16, 0.5 gives 0.5 and 0.75 about 0.84.
    const float eased = carry * carry * (3 - 2 * carry);
    const Vec3 at = from + (to - from) * eased;
    // Wider than the carry by 0.2 s at each end, so the press is seen before the move and the
    // release after it.
    const bool pressed = t_ > 0.4f && t_ < 2.1f;
    hand->SetTexture(pressed ? down : up);
    hand->transform().SetPosition(at + Vec3{0.25f, -0.55f, 0});
    // Narrows the earlier setting: the copy shows only while the hand is pressed.
    ghost->SetEnabled(pressed);
    ghost->transform().SetPosition(at);
    // Set every frame, because the target can change to an object with another picture.
    ghost->SetTexture(object->cookieImage ? object->cookieImage->texture : nullptr);
  }

 private:
  void Done() {
    if (marksSeen) minigame::MarkSeen(kTutorialKey);
    // Switching the object off also stops LateUpdate until Show() is called again.
    gameObject().SetActive(false);
  }
  M_Object* Target() {
    // The first free object in the list, so the hand keeps to the same one until it is sorted.
    // Empty handles are skipped.
    for (auto& h : manager->objectsSpawned)
      if (h && !h->carried()) return h.get();
    return nullptr;
  }
  M_DropZone* ZoneOf(ObjectType type) {
    for (auto& z : manager->dropZones)
      if (z && z->dropType == type) return z.get();
    return nullptr;
  }
  float t_ = 0;
};

// Starts the first level when the opening has faded, with the hand on the very first visit.
class StartMatch : public engine::Behaviour {
 public:
  Handle<M_Gamemanager> manager;
  Handle<TutorialHand> tutorial;
  // Left empty when there is no opening; Run() then does not wait.
  std::function<bool()> introFinished;

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run() {
    if (introFinished) co_await engine::WaitUntil(introFinished);
    // Checked after the wait, which can last many frames in which the manager may go away.
    if (!manager) co_return;
    manager->OcultarCanvasIntro();
    manager->StartLevel();
    // Comes after StartLevel, since the hand needs a level's objects to point at.
    if (tutorial && minigame::IsFirstTime(kTutorialKey)) tutorial->Show(true);
  }
};

// ---- effects ----

ParticleLook Sparkles() {
  return {.pictures = {"fx/star", "fx/spark"},
          .burst = 12,
          .duration = 0.5f,
          .lifetime = {0.4f, 0.8f},
          .speed = {300, 700},
          .size = {36, 70},
          .spin = {-240, 240},
          .color = {kSun, Color::White()},
          .gravity = 0,
          .shape = engine::EmitterShape::Circle,
          .playOnEnable = true};
}

GameObject* MakeSparkles(GameObject* parent) {
  GameObject* o = Placed("Sparkles", parent, kCentre, {0, 0}, {10, 10});
  AddParticles(o, "Stars", Sparkles(), 0);
  // 1.2 s is longer than the longest particle life of 0.8 s. Callers may move the returned object
  // but must not keep the pointer.
  engine::Engine::Current().Destroy(o, 1.2f);
  return o;
}

GameObject* MakeConfetti(GameObject* parent) {
  GameObject* o = Placed("Confetti", parent, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook look{.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                    .burst = 14,
                    .lifetime = {2.4f, 3.4f},
                    .speed = {150, 600},
                    .size = {34, 60},
                    .spin = {-300, 300},
                    .gravity = 200,
                    .radius = 540,
                    .angle = 25,
                    .playOnEnable = true};
  // The emitter sits 40 above the top edge, so it is turned half round to throw its pieces down
  // into the screen.
  AddParticles(o, "Pieces", look, kCelebrationOrder)->transform().SetLocalRotation(180);
  return o;
}

// ---- templates ----

GameObject* MakeObject(GameObject* row, const Art& art) {
  GameObject* o = Ui("M_Object", row);
  Rt(o).SetSizeDelta({1, kObjectSize});  // thin: the row's spacing alone sets the gaps
  // The outer object keeps the place in the row while this child holds the picture and is what a
  // finger carries away.
  GameObject* movable = Placed("Movable", o, kCentre, {0, 0}, {kObjectSize, kObjectSize});
  // Its own canvas lets one picture's drawing order be raised while it is carried, without
  // touching its neighbours.
  AddNestedCanvas(movable, M_Object::kRowOrder);
  // A placeholder; the picture of the object's real kind is put in when a level is laid out.
  auto* image = movable->AddComponent<Image>(art.kinds.front().spriteList.front());
  image->preserveAspect = true;
  movable->AddComponent<MatchObject>();
  movable->AddComponent<GrowIn>();
  auto* answer = o->AddComponent<TouchAnswer>();
  answer->picture = movable;
  answer->clip = art.pickUp;
  o->AddComponent<M_Object>(M_ObjectSettings{.movableObject = movable,
                                             .cookieImage = image,
                                             .cookieParticles = [](GameObject* p) { return MakeSparkles(p); },
                                             .placementClip = art.place});
  return o;
}

// ---- the scene's parts ----

std::vector<Handle<engine::HorizontalLayoutGroup>> MakeRows(GameObject* canvas, const Art& art, int rows) {
  std::vector<Handle<engine::HorizontalLayoutGroup>> out;
  for (int j = 0; j < rows; ++j) {
    // Distance from the top edge: 430, 730 and 1030 for the first three rows. It is negated below
    // because y points up.
    const float centre = kFirstRowTop + kRowStep * static_cast<float>(j);
    // Made before its row, so the pictures draw over the belt. It reaches 40 past each side of the
    // screen, which keeps its ends out of sight.
    GameObject* belt = Stretched("Belt" + std::to_string(j), canvas, {0, 1}, {1, 1}, {-40, 0}, {-40, 0});
    Rt(belt).SetSizeDelta({80, kRowHeight * 0.62f});
    // 43 lower than the row's centre (240 x 0.18), so the pictures stand on the belt rather than
    // in its middle.
    Rt(belt).SetAnchoredPosition({0, -centre - kRowHeight * 0.18f});
    // The tinted belts are the odd rows, the same ones that M_RowMovesLeft sends left.
    Sliced(belt, art.belt, 90, 0.8f)->color = j % 2 ? Color::Hex(0xB89CFF) : Color::White();
    GameObject* row = Stretched("Row" + std::to_string(j), canvas, {0, 1}, {1, 1});
    Rt(row).SetSizeDelta({0, kRowHeight});
    Rt(row).SetAnchoredPosition({0, -centre});
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    out.emplace_back(layout);
  }
  return out;
}

std::vector<Handle<M_DropZone>> MakeZones(GameObject* canvas, const Art& art) {
  std::vector<Handle<M_DropZone>> out;
  for (int i = 0; i < kM_ZoneCount; ++i) {
    // The left column is at -260 and the right at 260, which leaves the gap of 20 between two
    // zones 500 wide.
    const float x = (i % 2 ? 1 : -1) * (kZoneSize.x + kZoneGap) / 2;
    // Zones 0 and 1 form the upper row at 530, zones 2 and 3 the lower at 210. The scene's tests
    // rely on this order.
    const float y = kZoneBottom + kZoneSize.y / 2 + (i < 2 ? kZoneSize.y + kZoneGap : 0);
    GameObject* zone = Placed("DropZone" + std::to_string(i), canvas, {0.5f, 0}, {x, y}, kZoneSize);
    Sliced(zone, art.panel, 60, 0.7f)->raycastTarget = true;  // a touch on a zone wiggles its picture
    GameObject* ref = Placed("Reference", zone, {0, 0.5f}, {kZoneSize.y / 2 - 10, 0}, {250, 250});
    Image* refImage = Picture(ref, art.kinds.front().referenceSprite);
    auto* answer = zone->AddComponent<TouchAnswer>();
    answer->picture = ref;
    answer->clip = art.pickUp;
    GameObject* well = Placed("Well", zone, {1, 0.5f}, {-135, 0}, {2 * kZoneCell + 24, 2 * kZoneCell + 24});
    Sliced(well, LoadCommonPictures().panel, 40, 0.4f)->color = Color::Hex(0xD8F1FF);
    // A margin of 12 leaves 236 inside the well, exactly two cells of 118.
    GameObject* gridObject = Stretched("Grid", well, {0, 0}, {1, 1}, {12, 12}, {12, 12});
    auto* grid = gridObject->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {kZoneCell, kZoneCell};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = engine::TextAnchor::MiddleCenter;
    out.emplace_back(zone->AddComponent<M_DropZone>(M_DropZoneSettings{.dropImage = refImage, .grid = grid}));
  }
  return out;
}

GameObject* MakeCelebration(GameObject* canvas, const Art& art) {
  GameObject* o = Stretched("Celebration", canvas);
  AddNestedCanvas(o, kCelebrationOrder);
  GameObject* dimObject = Stretched("Dim", o);
  auto* dim = dimObject->AddComponent<Image>(nullptr, Color(kInk.r, kInk.g, kInk.b, 0));
  // Lets touches through, so the dim does not block the level that appears beneath it.
  dim->raycastTarget = false;
  // Made before the prize, so it draws behind it; GlowBehind is added later because it needs the
  // finished prize.
  GameObject* glow = Placed("Glow", o, kCentre, {0, 200}, {900, 900});
  Picture(glow, art.shine, Color(1, 1, 1, 0.85f));
  GameObject* prize = Placed("Prize", o, kCentre, {0, 200}, {560, 560});
  auto* show = o->AddComponent<CelebrationShow>();
  show->dim = dim;
  show->prize = Picture(prize, art.trophies.front());
  glow->AddComponent<GlowBehind>(show->prize, 20.0f, 0.85f);
  show->prizes = art.trophies;
  show->win = art.win;
  show->cheer = art.cheer;
  MakeConfetti(o);
  // Switched off once everything is wired; the confetti and CelebrationShow start when it is
  // switched on.
  o->SetActive(false);
  return o;
}

TutorialHand* MakeTutorialHand(GameObject* canvas, const Art& art) {
  GameObject* layer = Stretched("TutorialHand", canvas);
  AddNestedCanvas(layer, kHandOrder);
  // Made before the hand, so the hand draws over the picture it seems to hold.
  GameObject* ghost = Placed("Ghost", layer, kCentre, {0, 0}, {kObjectSize, kObjectSize});
  Image* ghostImage = Picture(ghost, art.kinds.front().spriteList.front(), Color(1, 1, 1, 0.85f));
  // As large as a truly carried picture, so the demonstration looks like the real thing.
  ghost->transform().SetLocalScale({M_Object::kCarriedScale, M_Object::kCarriedScale, 1});
  GameObject* hand = Placed("Hand", layer, kCentre, {0, 0}, {230, 230});
  auto* t = layer->AddComponent<TutorialHand>();
  t->hand = Picture(hand, art.hand);
  t->ghost = ghostImage;
  t->up = art.hand;
  t->down = art.handDown;
  layer->SetActive(false);
  return t;
}

}  // namespace

void BuildMatchObjectsScene(engine::Engine& e, const MinigameRow& row, const MatchObjectsSceneOptions& options) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  // Two hands may carry two pictures at once.
  if (auto* input = e.FindSystem<engine::InputSystem>()) input->SetMultiTouchEnabled(true);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, Color::Hex(0x8FD3FF));
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  engine::Image* hills = Backdrop(canvas, art->background);
  // Lies behind everything and catches the touches that hit nothing else, which SparkleAtTouch
  // needs.
  hills->raycastTarget = true;
  GameObject* background = &hills->gameObject();
  background->AddComponent<SparkleAtTouch>();

  M_GamemanagerSettings s;
  // The row count comes from the settings' own default, so the rows built match the number the
  // manager is given.
  s.spawnPoints = MakeRows(canvas, *art, s.numberOfRows);
  s.dropZones = MakeZones(canvas, *art);
  // Captures the shared pointer by value; a reference would dangle once this function has returned
  // and the next level is spawned.
  s.objectTemplate = [art](GameObject* parent) { return MakeObject(parent, *art); };
  s.matchObjects = art->kinds;
  s.celebration = MakeCelebration(canvas, *art);
  s.musica = engine::AudioClips::Load(row.music);
  s.buttonClip = art->click;
  s.devolverGalletaClip = art->back;
  TutorialHand* hand = MakeTutorialHand(canvas, *art);

  GameObject* managerObject = e.CreateObject("MatchManager");
  // The settings are moved away here, so whatever the manager needs from them has to be set above.
  auto* manager = managerObject->AddComponent<M_Gamemanager>(std::move(s));
  hand->manager = manager;
  // The callbacks hold handles and test them, since they can run after the manager or the hand is
  // gone.
  Handle<M_Gamemanager> target = manager;
  managerObject->AddComponent<minigame::BackKey>([target] {
    if (target) target->GoToMainMenu();
  });
  Handle<TutorialHand> tutorial = hand;
  // Its own canvas over the screen, so it stays above the opening, which covers the camera's canvas.
  GameObject* topBar = &RootCanvas(e, "TopBarCanvas", kTopBarOrder)->gameObject();
  AddTopBar(
      TopBarLayer(topBar, kTopBarOrder),
      [target] {
        if (target) target->GoToMainMenu();
      },
      [tutorial] {
        if (tutorial) tutorial->Show(false);
      });

  auto* start = managerObject->AddComponent<StartMatch>();
  start->manager = manager;
  start->tutorial = hand;
  if (options.playIntro) {
    Handle<GameIntroManager> intro = BuildIntro(e, DefaultIntro());
    manager->canvasIntro = &intro->gameObject();
    // An opening that no longer exists counts as finished; otherwise StartMatch would wait for it
    // forever.
    start->introFinished = [intro] { return !intro || intro->IntroFinished(); };
  }
}

}  // namespace cloudhop
