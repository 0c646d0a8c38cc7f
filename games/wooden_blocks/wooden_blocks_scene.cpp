#include "games/wooden_blocks/wooden_blocks_scene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "games/wooden_blocks/wb_game_manager.h"
#include "games/wooden_blocks/wood_block_move.h"
#include "platform/anim/anim.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/behaviours/timed_behaviours.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Nested canvases over the camera canvas.
constexpr int kBlocksOrder = 2;
constexpr int kHintOrder = 6;
constexpr int kVictoryOrder = 10;
constexpr int kTopBarOrder = 11;
// The particle presets draw in screen space, so they live on an overlay canvas of their own.
constexpr int kEffectsCanvasOrder = 12;

// Reference units from the screen's centre: the board above, the blocks' start below.
constexpr Vec2 kBoardAt{0, 250};
constexpr float kBoardSide = 900;
constexpr float kHoleSpacing = 420, kHoleSide = 340;
constexpr Vec2 kStartAt{0, -660};
constexpr float kBlockSide = 320;

// World units per second home: the block glides back where a child can follow it.
constexpr float kHomeSpeed = 9;
constexpr float kRestOffsetY = 0.03f;              // the block sits a little proud of its hole
constexpr Vec3 kFingertipToHand{0.15f, -0.5f, 0};  // world units from the hand picture's fingertip to its centre

struct Art : CommonPictures {
  std::shared_ptr<Texture> meadow, board, trophy;
  std::shared_ptr<const engine::AnimatorController> appear;
  engine::AudioClipPtr pop, fail, click, stars, win, pick, cheer, applause;
};

// ---- content behaviours ----

// How a block feels in the hand: it springs in when it comes out, wobbles
// and clicks when touched, and while carried it grows a little over its
// shadow and glows at its border.
class BlockFeel : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  engine::AudioClipPtr pick;

  void OnPointerDown(const engine::PointerEventData&) override {
    auto* move = GetComponent<WoodBlockMove>();
    if (!move || move->locked || move->found) return;
    PlaySceneSound(pick, 0.7f);
    engine::tweens::Kill(gameObject());
    transform().SetLocalScale({1, 1, 1});
    engine::tweens::PunchScale(transform(), {0.12f, 0.12f, 0}, 0.3f, 6);
  }

 protected:
  void OnEnable() override {
    // The masks wear the block's own picture, given after the block was made.
    if (auto* move = GetComponent<WoodBlockMove>(); move && move->animalImage)
      for (const auto& mask : {move->shadowMask, move->borderMask})
        if (mask)
          if (auto* image = mask->GetComponent<Image>()) image->SetTexture(move->animalImage->texture);
    transform().SetLocalScale({0.2f, 0.2f, 1});
    engine::tweens::Scale(transform(), 1, 0.35f).SetEase(engine::Ease::OutBack);
  }
  void LateUpdate() override {
    auto* move = GetComponent<WoodBlockMove>();
    if (!move) return;
    const bool carried = move->dragging && !move->locked;
    if (carried != carried_) {
      carried_ = carried;
      engine::tweens::Kill(gameObject());
      engine::tweens::Scale(transform(), carried ? 1.1f : 1.0f, 0.15f);
      if (move->borderMask)
        if (auto* image = move->borderMask->GetComponent<Image>()) image->SetEnabled(carried);
      if (move->shadowMask)
        if (auto* image = move->shadowMask->GetComponent<Image>()) image->SetEnabled(carried);
    }
  }

 private:
  bool carried_ = false;
};

// Until the first block of a first visit is in its hole (or whenever help is
// asked for), a hand carries the waiting block's ghost to its hole, again and
// again; it steps aside while a finger drags.
class DragHint : public engine::Behaviour {
 public:
  Handle<WB_GameManager> manager;
  Handle<GameObject> hand;
  Handle<Image> ghost;  // a pale copy of the block the hand carries
  bool showing = false;

  void Show() {
    showing = true;
    clock_ = 0;
    placedAtShow_ = manager ? manager->holesFound : 0;
  }

 protected:
  void Start() override {
    if (minigame::IsFirstTime(kWoodenBlocksHintKey)) Show();
  }
  void Update() override {
    // A block placed since the hand came is the child's own: the hand has done its work.
    if (showing && manager && manager->holesFound != placedAtShow_) {
      showing = false;
      minigame::MarkSeen(kWoodenBlocksHintKey);
    }
    WoodBlockMove* block = Waiting();
    const bool shown = showing && block && !block->dragging && !block->locked && !block->found &&
                       block->startingPoint && block->targetPoint;
    if (hand) hand->SetActive(shown);
    if (ghost) ghost->gameObject().SetActive(shown);
    if (!shown || !hand || !ghost) {
      clock_ = 0;
      return;
    }
    clock_ += engine::Time::deltaTime();
    // Rest over the block, glide to the hole, rest there, then start over.
    const float t = std::fmod(clock_, 2.4f);
    const float k = t < 0.5f ? 0 : t < 1.7f ? (1 - std::cos((t - 0.5f) / 1.2f * 3.14159265f)) / 2 : 1;
    const Vec3 from = block->startingPoint->transform().position();
    const Vec3 to = block->targetPoint->transform().position();
    const Vec3 at = from + (to - from) * k;
    if (block->animalImage && ghost->texture != block->animalImage->texture)
      ghost->SetTexture(block->animalImage->texture);
    ghost->transform().SetPosition(at);
    hand->transform().SetPosition(at + kFingertipToHand);
  }

 private:
  // The block that waits for the child now: the one shown and not yet placed.
  WoodBlockMove* Waiting() const {
    if (!manager) return nullptr;
    for (const auto& b : manager->woodBlocks)
      if (b && b->activeSelf())
        if (auto* move = b->GetComponent<WoodBlockMove>(); move && !move->locked) return move;
    return nullptr;
  }
  float clock_ = 0;
  int placedAtShow_ = 0;
};

// The victory display: the screen dims, a trophy pops up and sways, cheering.
class VictoryShow : public engine::Behaviour {
 public:
  Handle<Image> dim;
  Handle<GameObject> picture;
  engine::AudioClipPtr cheer, applause;

 protected:
  void OnEnable() override {
    PlaySceneSound(cheer);
    PlaySceneSound(applause);
    if (dim) {
      engine::tweens::Kill(dim->gameObject());
      dim->color.a = 0;
      FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0.35f), 0.3f);
      FadeColour(*dim, Color(kInk.r, kInk.g, kInk.b, 0), 0.6f).SetDelay(4.2f);
    }
    if (picture) PicturePop(picture->transform(), {.shrinkAt = 4.3f});
  }
};

// Starts the game with the scene: the first board is dealt at once.
class StartWoodenBlocks : public engine::Behaviour {
 public:
  Handle<WB_GameManager> manager;

 protected:
  void Start() override {
    if (manager) manager->StartGame();
  }
};

// ---- animations ----

// The board springs up, then its four holes pop open one after another, and
// the first block comes out.
std::shared_ptr<const engine::AnimatorController> AppearAnimator() {
  auto c = std::make_shared<AnimationClip>("Appear", 1.5f);
  c->AddTrack(PropertyTrack::Scale("", {{0, {0, 0, 1}}, {0.35f, {1.06f, 1.06f, 1}}, {0.5f, {1, 1, 1}}}));
  for (int i = 0; i < 4; ++i) {
    const float at = 0.45f + 0.16f * static_cast<float>(i);
    c->AddTrack(PropertyTrack::Scale(
        "Hole" + std::to_string(i),
        {{0, {0, 0, 1}}, {at, {0, 0, 1}}, {at + 0.14f, {1.15f, 1.15f, 1}}, {at + 0.24f, {1, 1, 1}}}));
    c->AddEvent(at + 0.05f, "SpawnHuecoSound");
  }
  c->AddEvent(1.3f, "SpawnWoodBlock");
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", nullptr);
  controller->AddState("Appear", c);
  controller->AddState("Shown", nullptr);
  controller->AddTrigger("Appear");
  controller->AddTransition({.fromAnyState = true, .to = "Appear", .conditions = {{"Appear"}}});
  controller->AddTransition({.from = "Appear", .to = "Shown", .exitTime = 1.0f});
  controller->SetDefaultState("Idle");
  return controller;
}

Art LoadArt() {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.meadow = Texture::Load("bg/meadow");
  a.board = Texture::Load("wooden_blocks/board");
  a.trophy = Texture::Load("celebration/trophy");
  a.appear = AppearAnimator();
  a.pop = engine::AudioClips::Load("sounds/pop");
  a.fail = engine::AudioClips::Load("sounds/boop");
  a.click = engine::AudioClips::Load("sounds/click");
  a.stars = engine::AudioClips::Load("sounds/chime");
  a.win = engine::AudioClips::Load("sounds/win_1");
  a.pick = engine::AudioClips::Load("sounds/pick");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.applause = engine::AudioClips::Load("sounds/applause_1");
  return a;
}

// ---- effects (the celebration's particle presets, canvas units) ----

// The stars that burst where a block snaps, on the effects canvas.
GameObject* SnapBurst(GameObject* effects) {
  GameObject* o = Placed("SnapBurst", effects, {0.5f, 0.5f}, {0, 0}, {10, 10});
  AddParticles(o, "Stars", StarBurst(16, {300, 800}, {34, 70}), kEffectsCanvasOrder);
  o->SetActive(false);
  return o;
}

// Made on a block as it snaps: plays the burst at the block's place on the
// screen, and goes when the burst has played.
class SnapSpark : public engine::Behaviour {
 public:
  Handle<GameObject> burst;

 protected:
  void Start() override {
    const engine::Canvas* canvas = engine::FindCanvas(gameObject());
    if (!burst || !canvas) return;
    const Vec2 at = canvas->WorldToScreen(transform().position());
    burst->transform().SetPosition({at.x, at.y, 0});  // overlay world points are screen points
    burst->SetActive(false);
    burst->SetActive(true);
  }
};

// A few sparks wherever a finger lands on the meadow or the board.
class TouchSparkle : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  Handle<GameObject> sparks;

  void OnPointerDown(const engine::PointerEventData& e) override {
    if (!sparks) return;
    sparks->transform().SetPosition({e.position.x, e.position.y, 0});
    sparks->SetActive(false);
    sparks->SetActive(true);
  }
};

GameObject* TapSparks(GameObject* effects) {
  GameObject* o = Placed("TapSparks", effects, {0.5f, 0.5f}, {0, 0}, {10, 10});
  ParticleLook look = StarBurst(7, {150, 380}, {24, 46});
  look.radius = 12;
  AddParticles(o, "Sparks", look, kEffectsCanvasOrder);
  o->SetActive(false);
  return o;
}

GameObject* SnapParticle(GameObject* block, Handle<GameObject> burst) {
  GameObject* o = Placed("SnapParticle", block, {0.5f, 0.5f}, {0, 0}, {10, 10});
  o->AddComponent<SnapSpark>()->burst = std::move(burst);
  o->AddComponent<KillParticles>(KillParticlesSettings{.lifeTime_ = 1.5f});
  return o;
}

// Stars over the full board, shown by the manager for the celebration.
GameObject* BoardStars(GameObject* parent) {
  GameObject* o = Placed("BoardStars", parent, {0.5f, 0.5f}, kBoardAt, {10, 10});
  ParticleLook look = StarBurst(40, {600, 1300}, {50, 100});
  look.lifetime = {0.9f, 1.6f};
  look.radius = 300;
  AddParticles(o, "Stars", look, kEffectsCanvasOrder);
  o->SetActive(false);
  return o;
}

// The kit's two poppers throw confetti up over the board, then hide.
GameObject* Confetti(GameObject* parent) {
  GameObject* o = ConfettiPoppers(parent, kEffectsCanvasOrder);
  o->AddComponent<DisableInTime>(DisableInTimeSettings{.timeSeconds = 4.5f});
  return o;
}

GameObject* Victory(GameObject* canvas, const Art& art) {
  GameObject* o = Stretched("Celebracion", canvas);
  AddNestedCanvas(o, kVictoryOrder);
  auto* show = o->AddComponent<VictoryShow>();
  show->dim = Picture(Stretched("Dim", o), nullptr, Color(kInk.r, kInk.g, kInk.b, 0), false);
  GameObject* trophy = Placed("Trophy", o, {0.5f, 0.5f}, {0, 120}, {600, 600});
  Picture(trophy, art.trophy);
  show->picture = trophy;
  show->cheer = art.cheer;
  show->applause = art.applause;
  o->SetActive(false);
  return o;
}

// ---- templates ----

GameObject* MakeBlock(GameObject* parent, const Art& art, Handle<GameObject> burst) {
  GameObject* block = Placed("WoodBlock", parent, {0.5f, 0.5f}, {0, 0}, {kBlockSide, kBlockSide});
  GameObject* shadow = Stretched("Shadow", block);
  Rt(shadow).SetAnchoredPosition({16, -26});
  GameObject* border = Stretched("Border", block, {-0.06f, -0.06f}, {1.06f, 1.06f});
  GameObject* face = Stretched("Picture", block);
  WoodBlockMoveSettings s;
  s.particle = [burst](GameObject* p) { return SnapParticle(p, burst); };
  s.speed = kHomeSpeed;
  s.shadowMask = shadow;
  s.borderMask = border;
  s.animalImage = Picture(face, std::shared_ptr<Texture>{});
  s.animalImage->raycastTarget = true;  // the block's picture takes the touches
  s.offsetY = kRestOffsetY;
  // A dark copy of the picture below it, a pale one around it.
  Picture(shadow, nullptr, Color(kInk.r, kInk.g, kInk.b, 0.28f));
  Picture(border, nullptr, Color(1, 1, 1, 0.85f));
  block->AddComponent<WoodBlockMove>(s);
  block->AddComponent<BlockFeel>()->pick = art.pick;
  return block;
}

}  // namespace

void BuildWoodenBlocksScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  engine::Image* meadow = Backdrop(canvas, art->meadow, {0, 0});  // a narrow screen loses the right, not the sun
  meadow->raycastTarget = true;
  GameObject* background = &meadow->gameObject();

  GameObject* board = Placed("Tablero", canvas, {0.5f, 0.5f}, kBoardAt, {kBoardSide, kBoardSide});
  Picture(board, art->board);
  board->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art->appear});
  board->AddComponent<AnimationLauncher>();
  WB_GameManagerSettings s;
  for (int i = 0; i < 4; ++i) {
    const Vec2 at{(i % 2 == 0 ? -0.5f : 0.5f) * kHoleSpacing, (i < 2 ? 0.5f : -0.5f) * kHoleSpacing};
    GameObject* hole = Placed("Hole" + std::to_string(i), board, {0.5f, 0.5f}, at, {kHoleSide, kHoleSide});
    s.holes.emplace_back(Picture(hole, std::shared_ptr<Texture>{}));
  }
  board->SetActive(false);

  GameObject* start = Placed("WoodStartPoint", canvas, {0.5f, 0.5f}, kStartAt, {kBlockSide, kBlockSide});
  AddNestedCanvas(start, kBlocksOrder);

  GameObject* victory = Victory(canvas, *art);
  GameObject* effects = &RootCanvas(e, "Effects", kEffectsCanvasOrder)->gameObject();
  GameObject* stars = BoardStars(effects);
  GameObject* confetti = Confetti(effects);
  Handle<GameObject> burst = SnapBurst(effects);
  background->AddComponent<TouchSparkle>()->sparks = TapSparks(effects);

  s.woodBlockPrefab = [art, burst](GameObject* parent) { return MakeBlock(parent, *art, burst); };
  s.WoodStartPoint = start;
  s.holeParent = board;
  s.particleSyste = {stars};
  s.confetti = confetti;
  s.celebracion = victory;
  s.music = engine::AudioClips::Load(row.music);
  s.winSound1 = art->win;
  s.popSound = art->pop;
  s.failSound = art->fail;
  s.buttonSound = art->click;
  s.starSound = art->stars;

  GameObject* managerObject = e.CreateObject("WoodenBlocksManager");
  auto* manager = managerObject->AddComponent<WB_GameManager>(s);
  Handle<WB_GameManager> target = manager;

  GameObject* hintLayer = Stretched("Hint", canvas);
  AddNestedCanvas(hintLayer, kHintOrder);
  auto* hint = hintLayer->AddComponent<DragHint>();
  GameObject* ghost = Placed("Ghost", hintLayer, {0.5f, 0.5f}, {0, 0}, {kBlockSide, kBlockSide});
  hint->ghost = Picture(ghost, nullptr, Color(1, 1, 1, 0.55f));
  ghost->SetActive(false);
  GameObject* hand = Placed("Hand", hintLayer, {0.5f, 0.5f}, {0, 0}, {240, 240});
  Picture(hand, art->hand);
  hand->SetActive(false);
  hint->manager = manager;
  hint->hand = hand;
  Handle<DragHint> hintTarget = hint;

  // Home stays above the victory display: a child can always leave.
  GameObject* bar = TopBarLayer(canvas, kTopBarOrder);
  manager->buttonMenu = AddHomeButton(bar, [target] {
    if (target) target->GoToMainMenu();
  });
  AddHelpButton(bar, [hintTarget] {
    if (hintTarget) hintTarget->Show();
  });
  managerObject->AddComponent<StartWoodenBlocks>()->manager = manager;
}

}  // namespace cloudhop
