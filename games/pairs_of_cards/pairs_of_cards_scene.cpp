#include "games/pairs_of_cards/pairs_of_cards_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "games/pairs_of_cards/pc_card.h"
#include "games/pairs_of_cards/pc_fade_functions.h"
#include "games/pairs_of_cards/pc_game_manager.h"
#include "games/pairs_of_cards/pc_tutorial_script.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/audio/play_music_on_onable.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Nested canvases above the game: effects of the game canvas draw beneath them.
constexpr int kTutorialOrder = 10;
constexpr int kFadeOrder = 20;
constexpr int kTopBarOrder = kIntroLayerOrder + 1;  // above the opening, below the celebration

// The card grid's sizes are small numbers from the level table; the board
// shows them this much larger, so even 14 cards stay big enough for a finger.
constexpr float kBoardScale = 2.8f;
constexpr float kBoardTop = 330, kBoardBottom = 90;  // reference units kept free above and below
constexpr float kBoardSide = 40;
constexpr float kStarBarWidth = 540, kStarBarHeight = 150, kStarSize = 92, kStarPitch = 115;
// The meadow starts this far below the top, its sky carried on by the
// camera's colour, so its sun sits clear of the home button.
constexpr float kSkyAbove = 140;
constexpr Color kSkyTop = Color::Hex(0x8FD3FF);  // the meadow's sky at its top edge

constexpr float kTurnSeconds = 0.24f;  // a card turning over, its picture changing half way
constexpr float kMusicVolume = 0.5f;

struct Art : CommonPictures {
  std::shared_ptr<Texture> meadow, back, trophy, figure1, figure2, figure1Partner, figure2Partner;
  std::shared_ptr<const engine::AnimatorController> card, shake, howToPlay;
  std::shared_ptr<const AnimationClip> fade;
  engine::AudioClipPtr flip, pair, boop, win, cheer;
};

// ---- small building helpers ----

// ---- content behaviours ----

// The panel's close button: the first-time tutorial and the help panel close differently.
class TutorialRoute : public engine::Behaviour {
 public:
  Handle<PC_GameManager> manager;
  bool firstTime = false;

  void Open(bool asFirstTime) {
    firstTime = asFirstTime;
    if (!manager) return;
    if (asFirstTime)
      manager->OpenTutorial();
    else
      manager->PressTutorialButton();
  }
  void Close() {
    if (!manager) return;
    if (firstTime)
      manager->CloseTutorial();
    else
      manager->PressCloseTutorialButton();
    firstTime = false;
  }
};

// Starts the game when the opening ends: the music, then the stored level,
// with the how-to-play panel over it on the very first visit.
class StartPairs : public engine::Behaviour {
 public:
  Handle<PC_GameManager> manager;
  Handle<TutorialRoute> route;
  std::function<bool()> introFinished;
  engine::AudioClipPtr music;

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  engine::Routine Run() {
    if (introFinished) co_await engine::WaitUntil(introFinished);
    if (AudioManager* audio = AudioManager::Instance(); audio && music) audio->PlayMusic(music, kMusicVolume);
    if (!manager) co_return;
    manager->IntroFinished();
    if (minigame::IsFirstTime(manager->PP_ColorMaster) && route) route->Open(true);
  }
};

// The trophy pops up among stars and has gone again before the next level comes.
class VictoryShow : public engine::Behaviour {
 public:
  Handle<GameObject> picture;
  engine::AudioClipPtr cheer;

 protected:
  void OnEnable() override {
    PlaySceneSound(cheer);
    if (!picture) return;
    PicturePop(
        picture->transform(),
        {.delay = 0, .swayDelay = 0.6f, .swaySeconds = 0.45f, .sways = 5, .shrinkAt = 3.4f, .shrinkSeconds = 0.45f});
  }
};

// Stars for the rounds of the level already done.
class RoundStars : public engine::Behaviour {
 public:
  Handle<PC_GameManager> manager;
  std::vector<Handle<Image>> stars;
  std::shared_ptr<Texture> full;

 protected:
  void LateUpdate() override {
    if (!manager) return;
    // rondaAct moves on as a round ends, 1.5 s before the next deal (and not after the last
    // round): count by the round these cards were dealt in.
    PC_Card* first = manager->cardsInGame_.empty() ? nullptr : manager->cardsInGame_.front().get();
    if (first != dealt_.get()) {
      dealt_ = first;
      dealtRound_ = manager->rondaAct;
    }
    bool roundOver = first != nullptr;
    for (const auto& card : manager->cardsInGame_)
      if (card && card->status_ != PC_CardStatus::Resolved) roundOver = false;
    int done = (first ? dealtRound_ : manager->rondaAct) - 1 + (roundOver ? 1 : 0);
    if (manager->victoryEffect && manager->victoryEffect->activeSelf()) done = manager->numRondas;
    done = std::min(done, manager->numRondas);
    for (size_t i = 0; i < stars.size(); ++i) {
      if (!stars[i]) continue;
      const bool lit = static_cast<int>(i) < done;
      if (lit_.size() != stars.size()) lit_.assign(stars.size(), false);
      stars[i]->color = lit ? Color::White() : Color(1, 1, 1, 0.35f);
      if (lit && !lit_[i]) engine::tweens::PunchScale(stars[i]->transform(), {0.4f, 0.4f, 0}, 0.4f, 6);
      lit_[i] = lit;
    }
  }

 private:
  std::vector<bool> lit_;
  Handle<PC_Card> dealt_;  // the first card of the deal last seen
  int dealtRound_ = 1;
};

// Keeps the board, drawn `localScale` times larger, over the whole of its
// parent: the grid gets the room the screen's shape gives.
class ScaledBoard : public engine::Behaviour {
 protected:
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  void Fit() {
    RectTransform& rt = Rt(&gameObject());
    const float scale = rt.localScale().x;
    const engine::Rect parent = rt.parentRect();
    if (scale <= 0 || parent.width <= 0) return;
    const Vec2 size{parent.width / scale, parent.height / scale};
    if (rt.sizeDelta() != size) rt.SetSizeDelta(size);
  }
};

// A gentle boop when a wrong pair shakes the board.
class ShakeSound : public engine::Behaviour {
 public:
  engine::AudioClipPtr clip;

 protected:
  void Awake() override {
    OnMessage("Boop", [this] { PlaySceneSound(clip, 0.6f); });
  }
};

// ---- animations ----

std::shared_ptr<const AnimationClip> TurnClip(const char* name, const char* pictureEvent) {
  const float half = kTurnSeconds / 2;
  auto c = std::make_shared<AnimationClip>(name, kTurnSeconds);
  c->AddTrack(PropertyTrack::Scale("Face", {{0, {1, 1, 1}}, {half, {0, 1.08f, 1}}, {kTurnSeconds, {1, 1, 1}}}));
  c->AddEvent(half, pictureEvent);
  c->AddEvent(kTurnSeconds, "AnimationEnded");
  return c;
}

std::shared_ptr<const engine::AnimatorController> CardAnimator() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", nullptr);
  controller->AddState("PC_CardTurn", TurnClip("PC_CardTurn", "SetCard"));
  controller->AddState("PC_CardTurnReverse", TurnClip("PC_CardTurnReverse", "SetReverse"));
  controller->SetDefaultState("Idle");
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ShakeAnimator() {
  auto clip = std::make_shared<AnimationClip>("Shake", 0.42f);
  clip->AddTrack(PropertyTrack::Position("", {{0, {0, 0, 0}},
                                              {0.06f, {-22, 0, 0}},
                                              {0.13f, {20, 0, 0}},
                                              {0.2f, {-14, 0, 0}},
                                              {0.27f, {10, 0, 0}},
                                              {0.34f, {-5, 0, 0}},
                                              {0.42f, {0, 0, 0}}}));
  clip->AddEvent(0, "Boop");
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", nullptr);
  controller->AddState("Shake", clip);
  controller->AddTrigger("Shake");
  controller->AddTransition({.fromAnyState = true, .to = "Shake", .conditions = {{"Shake"}}});
  controller->AddTransition({.from = "Shake", .to = "Idle", .exitTime = 1.0f});
  controller->SetDefaultState("Idle");
  return controller;
}

std::shared_ptr<const AnimationClip> FadeClip() {
  auto c = std::make_shared<AnimationClip>("PC_Fade", 0.8f);
  c->AddTrack(PropertyTrack::Alpha("", {{0, 0}, {0.3f, 1}, {0.45f, 1}, {0.8f, 0}}));
  c->AddEvent(0.36f, "ChangeLayer");
  c->AddEvent(0.8f, "Disable");
  return c;
}

// Card centres in the how-to-play panel (2 x 2) and where the hand rests.
constexpr Vec3 kDemoCards[4] = {{-150, 170, 0}, {150, 170, 0}, {-150, -140, 0}, {150, -140, 0}};
constexpr Vec3 kHandRest{60, -430, 0};
constexpr Vec3 kTapOffset{60, -50, 0};   // where the finger presses, from a card's centre
constexpr Vec3 kFingertip{-10, 100, 0};  // from the hand's centre up to its finger

// A hand taps card 1 and card 4 (the same picture), then card 2 and card 3.
std::shared_ptr<const engine::AnimatorController> HowToPlayAnimator() {
  constexpr float kLoop = 6.0f;
  auto c = std::make_shared<AnimationClip>("PC_HowToPlay", kLoop, true);
  const int order[4] = {0, 3, 1, 2};
  const char* fronts[4] = {"Card_1_Front", "Card_4_Front", "Card_2_Front", "Card_3_Front"};
  std::vector<std::pair<float, Vec3>> hand{{0, kHandRest}, {0.4f, kHandRest}};
  std::vector<std::pair<float, Vec3>> tapPos{{0, kDemoCards[0] + kTapOffset}};
  std::vector<std::pair<float, bool>> tapShown{{0, false}};
  std::vector<std::vector<std::pair<float, Vec3>>> flips(
      4, std::vector<std::pair<float, Vec3>>{{0, {0, 1, 1}}, {0.14f, {1, 1, 1}}});
  for (int step = 0; step < 4; ++step) {
    const float down = 1.0f + step * 1.1f;
    const Vec3 card = kDemoCards[order[step]] + kTapOffset;
    const Vec3 over = card - kFingertip;
    hand.push_back({down - 0.45f, over + Vec3{40, -60, 0}});
    hand.push_back({down, over});
    hand.push_back({down + 0.3f, over});
    c->AddEvent(down, "HandFingerDown");
    c->AddEvent(down, fronts[step]);
    c->AddEvent(down + 0.3f, "HandFingerUp");
    tapPos.push_back({down, card});
    tapShown.push_back({down, true});
    tapShown.push_back({down + 0.3f, false});
    auto& flip = flips[static_cast<size_t>(order[step])];
    flip.push_back({down - 0.12f, {1, 1, 1}});
    flip.push_back({down, {0, 1, 1}});
    flip.push_back({down + 0.12f, {1, 1, 1}});
  }
  hand.push_back({5.2f, kHandRest});
  hand.push_back({kLoop, kHandRest});
  for (auto& flip : flips) {
    flip.push_back({kLoop - 0.14f, {1, 1, 1}});
    flip.push_back({kLoop, {0, 1, 1}});
  }
  c->AddEvent(0, "SetReverses");
  c->AddTrack(PropertyTrack::Position("Hand", hand, engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Position("Tap", tapPos, engine::Interpolation::Constant));
  c->AddTrack(PropertyTrack::Active("Tap", tapShown));
  const char* cards[4] = {"Card1", "Card2", "Card3", "Card4"};
  for (int i = 0; i < 4; ++i) c->AddTrack(PropertyTrack::Scale(cards[i], flips[static_cast<size_t>(i)]));
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("PC_HowToPlay", c);
  return controller;
}

Art LoadArt() {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.meadow = Texture::Load("bg/meadow");
  a.back = Texture::Load("pairs/card_back");
  a.trophy = Texture::Load("celebration/trophy");
  a.figure1 = Texture::Load("PC_Cards/Velda/Velda_1");
  a.figure2 = Texture::Load("PC_Cards/Talby/Talby_1");
  a.figure1Partner = Texture::Load("PC_Cards/Velda/Velda_2");
  a.figure2Partner = Texture::Load("PC_Cards/Talby/Talby_2");
  a.card = CardAnimator();
  a.shake = ShakeAnimator();
  a.howToPlay = HowToPlayAnimator();
  a.fade = FadeClip();
  a.flip = engine::AudioClips::Load("sounds/flip");
  a.pair = engine::AudioClips::Load("sounds/chime");
  a.boop = engine::AudioClips::Load("sounds/boop");
  a.win = engine::AudioClips::Load("sounds/win_1");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  return a;
}

// ---- effects (the celebration's particle presets, canvas units) ----

// Yellow and white stars bursting from a circle.
ParticleLook Stars(int count, float seconds, engine::MinMax lifetime, engine::MinMax speed, engine::MinMax size) {
  return {.pictures = {"fx/star"},
          .burst = count,
          .duration = seconds,
          .lifetime = lifetime,
          .speed = speed,
          .size = size,
          .spin = {-200, 200},
          .color = {kSun, Color::White()},
          .gravity = 0,
          .shape = engine::EmitterShape::Circle,
          .playOnEnable = true};
}

// Sparkles from the middle of the board each time a pair is found.
GameObject* PairSparkles(GameObject* parent) {
  GameObject* o = Placed("FinRondaEffect", parent, {0.5f, 0.5f}, {0, -60}, {10, 10});
  AddParticles(o, "Stars", Stars(16, 0.6f, {0.5f, 0.9f}, {350, 750}, {40, 80}), 0);
  o->SetActive(false);
  return o;
}

// Confetti of every colour falling from above the screen.
GameObject* Confetti(GameObject* parent) {
  GameObject* o = Placed("Confetti", parent, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook look{.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                    .burst = 16,
                    .lifetime = {2.6f, 3.6f},
                    .speed = {150, 650},
                    .size = {34, 60},
                    .spin = {-300, 300},
                    .gravity = 196,
                    .radius = 520,
                    .angle = 25,
                    .playOnEnable = true};
  AddParticles(o, "Pieces", look, 0)->transform().SetLocalRotation(180);  // pointed down
  o->SetActive(false);
  return o;
}

GameObject* Victory(GameObject* parent, const Art& art) {
  GameObject* o = Stretched("VictoryEffect", parent);
  GameObject* glow = Placed("Glow", o, {0.5f, 0.5f}, {0, 40}, {900, 900});
  Picture(glow, art.shine, Color(1, 1, 1, 0.9f));
  GameObject* trophy = Placed("Trophy", o, {0.5f, 0.5f}, {0, 40}, {560, 560});
  Picture(trophy, art.trophy);
  ParticleLook stars = Stars(26, 1, {0.9f, 1.6f}, {300, 900}, {50, 100});
  stars.burstAt = 0.15f;
  stars.spin = {-180, 180};
  stars.gravity = 78;
  stars.radius = 80;
  AddParticles(o, "Stars", stars, 0);
  auto* show = o->AddComponent<VictoryShow>();
  show->picture = trophy;
  show->cheer = art.cheer;
  o->AddComponent<PlayMusicOnOnable>(art.win);
  glow->AddComponent<VictoryShow>()->picture = glow;
  o->SetActive(false);
  return o;
}

// ---- templates ----

GameObject* MakeCard(GameObject* parent, const Art& art) {
  GameObject* card = Ui("Card", parent);
  GameObject* face = Stretched("Face", card);
  auto* image = face->AddComponent<Image>(art.back);
  image->preserveAspect = true;
  image->raycastTarget = false;
  // Touches land on a clear rectangle that does not turn, so a card turning back can be tapped.
  Stretched("Hit", card)->AddComponent<Image>(nullptr, Color::Clear());
  card->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.card});
  auto* button = card->AddComponent<engine::Button>();
  button->targetGraphic = image;
  button->pressScale = 0.94f;
  auto* pc = card->AddComponent<PC_Card>(PC_CardSettings{.reverseSprite_ = art.back});
  Handle<PC_Card> target = pc;
  button->onClick.Add([target] {
    if (target) target->PressCard();
  });
  return card;
}

// ---- the scene's parts ----

struct GameLayer {
  GameObject* layer;
  GameObject* container;
  engine::Animator* shake;
  GameObject *sparkles, *confetti, *victory, *help;
};

GameLayer MakeGame(GameObject* canvas, const Art& art) {
  GameLayer g{};
  g.layer = Stretched("Game", canvas);
  Backdrop(g.layer, art.meadow, {0, 0}, {}, {0, kSkyAbove});  // a narrow screen loses the right, not the sun

  GameObject* shaker = Stretched("CameraShake", g.layer);
  g.shake = shaker->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.shake});
  shaker->AddComponent<ShakeSound>()->clip = art.boop;

  GameObject* area = Stretched("PlayArea", shaker, {0, 0}, {1, 1}, {kBoardSide, kBoardBottom}, {kBoardSide, kBoardTop});
  GameObject* board = Placed("Board", area, {0.5f, 0.5f}, {0, 0}, {});
  board->transform().SetLocalScale({kBoardScale, kBoardScale, 1});
  board->AddComponent<ScaledBoard>();
  GameObject* cardsParent = Stretched("Cards", board);
  g.container = Stretched("CardContainer", cardsParent);
  auto* grid = g.container->AddComponent<engine::GridLayoutGroup>();
  grid->childAlignment = engine::TextAnchor::MiddleCenter;
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;

  g.sparkles = PairSparkles(g.layer);

  g.confetti = Confetti(g.layer);
  g.victory = Victory(g.layer, art);
  return g;
}

GameObject* MakeRoundStars(GameObject* layer, PC_GameManager* manager, const Art& art) {
  // On the line of Home and Help; the panel's paper is 130 high, so a star
  // stays inside it even while it punches on being lit.
  GameObject* bar =
      Placed("Rounds", layer, {0.5f, 1}, {0, -(kTopBarMargin + kTopBarButton / 2)}, {kStarBarWidth, kStarBarHeight});
  Sliced(bar, art.panel, 60, 0.5f)->color = Color(1, 1, 1, 0.85f);
  auto* stars = bar->AddComponent<RoundStars>();
  stars->manager = manager;
  const float middle = (manager->numRondas - 1) / 2.0f;
  for (int i = 0; i < manager->numRondas; ++i) {
    GameObject* s =
        Placed("Star" + std::to_string(i), bar, {0.5f, 0.5f}, {(i - middle) * kStarPitch, 0}, {kStarSize, kStarSize});
    stars->stars.emplace_back(Picture(s, art.star));
  }
  return bar;
}

struct TutorialLayer {
  GameObject* layer;
  TutorialRoute* route;
};

TutorialLayer MakeTutorial(GameObject* canvas, const Art& art) {
  auto [layer, panel, pop] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 60, 1, {0, 40}, {900, 1240});
  GameObject* demo = Placed("HowToPlay", panel, {0.5f, 0.5f}, {0, 70}, {900, 900});
  PC_TutorialScriptSettings s;
  s.ReverseSprite = art.back;
  s.Figure1Sprite = art.figure1;
  s.Figure2Sprite = art.figure2;
  s.Figure1PartnerSprite = art.figure1Partner;
  s.Figure2PartnerSprite = art.figure2Partner;
  const char* names[4] = {"Card1", "Card2", "Card3", "Card4"};
  Handle<Image>* cards[4] = {&s.Card1, &s.Card2, &s.Card3, &s.Card4};
  for (int i = 0; i < 4; ++i) {
    GameObject* c = Placed(names[i], demo, {0.5f, 0.5f}, kDemoCards[i].xy(), {280, 280});
    *cards[i] = Picture(c, art.back);
  }
  GameObject* tap = Placed("Tap", demo, {0.5f, 0.5f}, (kDemoCards[0] + kTapOffset).xy(), {120, 120});
  Picture(tap, art.shine, Color(1, 1, 1, 0.8f));
  s.Tap = tap;
  GameObject* hand = Placed("Hand", demo, {0.5f, 0.5f}, kHandRest.xy(), {230, 230});
  Image* handPicture = Picture(hand, art.hand);
  demo->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.howToPlay});
  auto* script = demo->AddComponent<PC_TutorialScript>(s);
  script->Hand = handPicture;
  script->HandUpSprite = art.hand;
  script->HandDownSprite = art.handDown;

  GameObject* ok = Placed("Close", panel, {0.5f, 0}, {0, 150}, {200, 200});
  auto* route = layer->AddComponent<TutorialRoute>();
  Handle<TutorialRoute> target = route;
  RoundButton(ok, art.ok)->onClick.Add([target] {
    if (target) target->Close();
  });
  pop->dimSeconds = 0.35f;
  pop->popSeconds = 0.45f;
  layer->SetActive(false);
  return {layer, route};
}

GameObject* MakeFade(GameObject* canvas, const Art& art) {
  GameObject* fade = Stretched("FadeInOut", canvas);
  AddNestedCanvas(fade, kFadeOrder);
  auto* image = fade->AddComponent<Image>(nullptr, Color(kSkyLight.r, kSkyLight.g, kSkyLight.b, 0));
  image->raycastTarget = true;  // no taps while the screen changes
  fade->AddComponent<PC_FadeFunctions>();
  fade->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.fade}});
  fade->SetActive(false);
  return fade;
}

GameObject* MakeLevelSelector(GameObject* canvas) {
  // The game never opens its level selector; the layer is kept for the fade's actions.
  GameObject* layer = Stretched("LevelSelector", canvas);
  GameObject* content = Stretched("Content", layer);
  auto* scroll = layer->AddComponent<engine::ScrollRect>();
  scroll->content = &Rt(content);
  scroll->horizontal = false;
  layer->SetActive(false);
  return layer;
}

}  // namespace

void BuildPairsOfCardsScene(engine::Engine& e, const MinigameRow& row, const PairsOfCardsSceneOptions& options) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt());

  SceneCamera(e, kSkyTop);
  GameObject* canvas = &RootCanvas(e)->gameObject();
  GameObject* levelSelector = MakeLevelSelector(canvas);
  GameLayer game = MakeGame(canvas, *art);
  TutorialLayer tutorial = MakeTutorial(canvas, *art);
  GameObject* fade = MakeFade(canvas, *art);

  PC_GameManagerSettings s;
  s.cardSwipeClip_ = art->flip;
  s.pairCorrectClip_ = art->pair;
  s.timeToReverseCards_ = 1.2f;  // long enough to see both faces of a wrong pair
  s.cardPrefab_ = [art](GameObject* parent) { return MakeCard(parent, *art); };
  s.cardContainer_ = game.container;
  s.LevelSelector = levelSelector;
  s.Tutorial = tutorial.layer;
  s.Game = game.layer;
  s.levelScroll_ = levelSelector->GetComponent<engine::ScrollRect>();
  s.FadeInOut = fade;
  s.victoryEffect = game.victory;
  s.confetti = game.confetti;
  s.finRondaEffect = game.sparkles;
  s.cameraShake = game.shake;
  s.levelFile.levelsText = options.levelsText;

  GameObject* managerObject = e.CreateObject("PairsManager");
  auto* manager = managerObject->AddComponent<PC_GameManager>(s);
  tutorial.route->manager = manager;
  MakeRoundStars(game.layer, manager, *art);

  Handle<PC_GameManager> target = manager;
  Handle<TutorialRoute> route = tutorial.route;
  // Home sits above the opening, the tutorial and the fades: a child can leave at any moment.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->GoToMainMenu();
  });
  // Help belongs to the game: it shows and hides with the game layer.
  AddHelpButton(game.layer, [route] {
    if (route) route->Open(false);
  });

  auto* start = managerObject->AddComponent<StartPairs>();
  start->manager = manager;
  start->route = tutorial.route;
  start->introFinished = options.introFinished;
  if (options.playIntro) {
    Handle<GameIntroManager> intro = BuildIntro(e, DefaultIntro());
    start->introFinished = [intro] { return !intro || intro->IntroFinished(); };
  }
  start->music = engine::AudioClips::Load(row.music);
}

}  // namespace cloudhop
