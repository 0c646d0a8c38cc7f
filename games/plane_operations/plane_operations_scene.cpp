#include "games/plane_operations/plane_operations_scene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "games/plane_operations/po_cloud.h"
#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_piece.h"
#include "games/plane_operations/po_player.h"
#include "platform/anim/anim.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/reactions.h"
#include "services/behaviours/scene_builder.h"
#include "services/behaviours/timed_behaviours.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Sorting among the camera canvas's nested canvases; the effects canvas is a screen overlay above them.
constexpr int kCloudsOrder = 1;
constexpr int kBalloonsOrder = 2;
constexpr int kPlaneOrder = 3;
constexpr int kHudOrder = 4;
constexpr int kPanelOrder = 10;
constexpr int kEffectsOrder = 12;
constexpr int kTutorialOrder = 20;
constexpr int kTopBarOrder = 21;

// Reference units.
constexpr Vec2 kBalloonSize{200, 266};
constexpr float kPlaneSize = 250;
constexpr float kPlaneY = 430;  // above the bottom edge
constexpr Vec2 kCloudSize{320, 200};
// Every cloud that moves draws its patch of sky again each frame: one faint
// far one at the turn's pace, two near ones drifting faster, over the sky's
// still clouds. (Each moving cloud costs the rasteriser about a sixth of a
// frame's work here.)
constexpr int kFarClouds = 1;
constexpr int kNearClouds = 2;
constexpr float kDemoPosesPerSecond = 30;  // the how-to-play's demo

// White characters read well on these; a yellow balloon would wash them out.
const char* const kBalloonPictures[] = {"celebration/balloon_red", "celebration/balloon_blue",
                                        "celebration/balloon_green", "celebration/balloon_violet",
                                        "celebration/balloon_teal"};

struct Art : CommonPictures {
  std::shared_ptr<Texture> cloud, plane, pill, barFrame, barFill;
  std::vector<std::shared_ptr<Texture>> balloons;
  std::shared_ptr<const engine::AnimatorController> planeAnimator, shakeAnimator;
  std::shared_ptr<const AnimationClip> tutorialDemo;
  engine::AudioClipPtr chime, boop, click;
};

// ---- the answers ----

PosiblesRespuestas Answer(std::string caracter, const std::string& voice) {
  auto clip = [&voice](const char* language) {
    return engine::AudioClips::Load("voices/" + std::string(language) + "/" + voice);
  };
  return {.caracter = std::move(caracter),
          .ES = clip("ES"),
          .EN = clip("EN"),
          .RU = clip("RU"),
          .FR = clip("FR"),
          .IT = clip("IT"),
          .PT = clip("PT"),
          .DE = clip("DE"),
          .LAT = clip("LAT")};
}

std::vector<PosiblesRespuestas> Letters(std::string_view letters) {
  std::vector<PosiblesRespuestas> out;
  for (char c : letters) out.push_back(Answer(std::string(1, c), std::string("letter_") + c));
  return out;
}

// Cyrillic letters, by their code points; each is spoken by its Russian name in every language.
std::vector<PosiblesRespuestas> CyrillicLetters(std::initializer_list<std::pair<const char*, const char*>> letters) {
  std::vector<PosiblesRespuestas> out;
  for (const auto& [caracter, code] : letters) {
    const engine::AudioClipPtr clip = engine::AudioClips::Load(std::string("voices/RU/letter_") + code);
    out.push_back({caracter, clip, clip, clip, clip, clip, clip, clip, clip});
  }
  return out;
}

std::vector<PosiblesRespuestas> Digits() {
  std::vector<PosiblesRespuestas> out;
  for (char c = '0'; c <= '9'; ++c) out.push_back(Answer(std::string(1, c), std::string("digit_") + c));
  return out;
}

LanguageCode CurrentLanguage() {
  const GameTextsContainer* texts = GameTextsContainer::Instance();
  return texts ? texts->language_ : LanguageCode::EN;
}

// ---- animations ----

// The plane flies steady (the balloons and clouds going by carry the flight,
// and a plane that rocks draws its patch of the sky again every frame), hops
// at a right balloon and wobbles at a wrong one.
std::shared_ptr<const engine::AnimatorController> PlaneAnimator() {
  auto fly = PoseClip("Fly", 1.6f, true, {{0, {1, 1, 1}}, {1.6f, {1, 1, 1}}}, {{0, 0}, {1.6f, 0}});
  auto hop = PoseClip("Point", 0.4f, false, {{0, {1, 1, 1}}, {0.14f, {1.3f, 1.3f, 1}}, {0.4f, {1, 1, 1}}},
                      {{0, 0}, {0.4f, 0}});
  auto wobble = [](const char* name) {
    return PoseClip(name, 0.5f, false, {{0, {1, 1, 1}}, {0.1f, {0.85f, 1.1f, 1}}, {0.5f, {1, 1, 1}}},
                    {{0, 0}, {0.1f, -16}, {0.2f, 13}, {0.3f, -8}, {0.5f, 0}});
  };
  return ReactionController("Fly", fly, {{"point", hop}, {"wrong", wobble("Wrong")}, {"fail", wobble("Fail")}});
}

// Tutorial: the letter to catch shows at the top; the hand drags the plane
// under the balloon that carries it, and the balloon bursts into stars.
std::shared_ptr<const AnimationClip> TutorialDemo() {
  auto c = std::make_shared<AnimationClip>("PlaneDemo", 4.0f, true);
  c->AddTrack(
      PropertyTrack::Position("Sky/Balloons/Right", {{0, {150, 420, 0}}, {2.4f, {150, -60, 0}}, {4, {150, -60, 0}}}));
  c->AddTrack(PropertyTrack::Active("Sky/Balloons/Right", {{0, true}, {2.4f, false}, {4, false}}));
  c->AddTrack(PropertyTrack::Position("Sky/Balloons/Other",
                                      {{0, {-150, 300, 0}}, {2.4f, {-150, -180, 0}}, {4, {-150, -500, 0}}}));
  const std::vector<std::pair<float, Vec3>> plane{
      {0, {-150, -260, 0}}, {0.6f, {-150, -260, 0}}, {2.2f, {150, -130, 0}}, {4, {150, -130, 0}}};
  c->AddTrack(PropertyTrack::Position("Sky/Plane", plane, engine::Interpolation::Smooth));
  std::vector<std::pair<float, Vec3>> hand;
  for (const auto& [t, p] : plane) hand.push_back({t, {p.x + 40, p.y - 150, 0}});
  c->AddTrack(PropertyTrack::Position("Sky/Hand", hand, engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Active("Sky/Stars", {{0, false}, {2.4f, true}, {3.4f, false}}));
  c->AddTrack(PropertyTrack::Scale(
      "Sky/Plane", {{0, {1, 1, 1}}, {2.4f, {1, 1, 1}}, {2.55f, {1.3f, 1.3f, 1}}, {2.8f, {1, 1, 1}}, {4, {1, 1, 1}}}));
  return c;
}

Art LoadArt() {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.cloud = Texture::Load("plane_operations/cloud");
  a.plane = Texture::Load("plane_operations/plane");
  a.pill = Texture::Load("plane_operations/pill");
  a.barFrame = Texture::Load("ui/progress_frame");
  a.barFill = Texture::Load("ui/progress_fill");
  for (const char* name : kBalloonPictures) a.balloons.push_back(Texture::Load(name));
  a.planeAnimator = PlaneAnimator();
  a.shakeAnimator = ShakeController();
  a.tutorialDemo = TutorialDemo();
  a.chime = engine::AudioClips::Load("sounds/chime");
  a.boop = engine::AudioClips::Load("sounds/boop");
  a.click = engine::AudioClips::Load("sounds/click");
  return a;
}

// ---- effects (screen overlay, canvas units) ----

// Each time it shows, it moves to where the plane is on the screen.
class AtPlane : public engine::Behaviour {
 public:
  Handle<GameObject> plane;

 protected:
  void OnEnable() override {
    engine::Camera* camera = engine::Camera::main();
    if (!plane || !camera) return;
    const Vec2 at = camera->WorldToScreenPoint(plane->transform().position());
    transform().SetPosition({at.x, at.y, 0});  // overlay world points are screen points
  }
};

GameObject* PlaneBurst(GameObject* effects, const char* name, Handle<GameObject> plane, ParticleLook look) {
  GameObject* o = Placed(name, effects, {0.5f, 0.5f}, {0, 0}, {10, 10});
  AddParticles(o, "Burst", look, kEffectsOrder);
  o->AddComponent<AtPlane>()->plane = std::move(plane);
  o->SetActive(false);
  return o;
}

// Two poppers at the bottom corners throw confetti up the sky.
GameObject* Confetti(GameObject* effects) {
  GameObject* o = Stretched("Confetti", effects);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* popper = Placed(side < 0 ? "Left" : "Right", o, {0.5f + side * 0.42f, 0}, {0, 100}, {10, 10});
    ParticleLook look = TouchBurst({std::begin(kConfettiPictures), std::end(kConfettiPictures)}, 18, {});
    look.speed = {1500, 2300};
    look.size = {34, 60};
    look.lifetime = {2.4f, 3.2f};
    look.spin = {-400, 400};
    look.gravity = 900;
    look.shape = engine::EmitterShape::Cone;
    look.radius = 30;
    look.angle = 18;
    AddParticles(popper, "Pieces", look, kEffectsOrder)->transform().SetLocalRotation(side * 22);  // inwards
  }
  o->AddComponent<DisableInTime>(DisableInTimeSettings{.timeSeconds = 4.5f});
  o->SetActive(false);
  return o;
}

// Stars falling from the top edge while the turn is celebrated.
GameObject* VictoryStars(GameObject* effects) {
  GameObject* o = Placed("VictoryEffect", effects, {0.5f, 1}, {0, 40}, {10, 10});
  ParticleLook stars = TouchBurst({"fx/star", "fx/spark"}, 20, {kSun, Color::White()});
  stars.lifetime = {2.4f, 3.4f};
  stars.speed = {150, 600};
  stars.size = {50, 90};
  stars.gravity = 220;
  stars.shape = engine::EmitterShape::Cone;
  stars.radius = 520;
  stars.angle = 25;
  AddParticles(o, "Stars", stars, kEffectsOrder)->transform().SetLocalRotation(180);  // pointed down
  o->SetActive(false);
  return o;
}

// ---- templates ----

GameObject* MakeBalloon(GameObject* parent, const Art& art) {
  GameObject* balloon = Placed("Balloon", parent, {0.5f, 0.5f}, {0, 0}, kBalloonSize);
  Image* picture = Picture(Stretched("Picture", balloon), art.balloons.front());
  // The character sits on the round part, above the string.
  engine::Text* text = Label(Placed("Character", balloon, {0.5f, 0.5f}, {0, 34}, {170, 170}), "", 124, Color::White());
  balloon->AddComponent<PO_Piece>(
      PO_PieceSettings{.text = text, .balloonImage = picture, .differentBalloons = art.balloons});
  return balloon;
}

// ---- the scene's parts ----

struct Sky {
  GameObject* world = nullptr;  // what shakes
  std::vector<PO_Cloud*> farClouds, clouds;
  GameObject* balloons = nullptr;
  GameObject* spawnPoint = nullptr;
};

PO_Cloud* MakeCloud(GameObject* clouds, const char* name, const Art& art, Vec2 at, Color tint,
                    PO_CloudSettings settings) {
  GameObject* cloud = Placed(name, clouds, {0.5f, 0.5f}, at, kCloudSize);
  settings.cloudImage = Picture(cloud, art.cloud, tint);
  settings.cloudSprites = {art.cloud};
  return cloud->AddComponent<PO_Cloud>(std::move(settings));
}

Sky MakeSky(GameObject* canvas, const Art& art) {
  Sky s;
  s.world = Stretched("World", canvas);
  s.world->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.shakeAnimator});
  SkyBackdrop(s.world);
  GameObject* clouds = Stretched("Clouds", s.world);
  AddNestedCanvas(clouds, kCloudsOrder);
  // Far clouds: small and faint, spread down the screen, under the near ones.
  for (int i = 0; i < kFarClouds; ++i) {
    const Vec2 at{(i % 2 == 0 ? 1.0f : -1.0f) * 220.0f, 700.0f - 640.0f * static_cast<float>(i)};
    s.farClouds.push_back(s.clouds.emplace_back(
        MakeCloud(clouds, "FarCloud", art, at, Color(1, 1, 1, 0.75f), {.minScale = 0.5f, .maxScale = 0.8f})));
  }
  for (int i = 0; i < kNearClouds; ++i) {
    const Vec2 at{(i % 2 == 0 ? -1.0f : 1.0f) * 180.0f, 480.0f - 960.0f * static_cast<float>(i)};
    s.clouds.push_back(MakeCloud(clouds, "Cloud", art, at, Color(1, 1, 1, 0.92f), {}));
  }
  s.balloons = Stretched("Balloons", s.world);
  AddNestedCanvas(s.balloons, kBalloonsOrder);
  s.spawnPoint = Placed("BalloonsSpawnPoint", s.balloons, {0.5f, 1}, {0, kBalloonSize.y / 2 + 20}, {0, 0});
  return s;
}

GameObject* MakePlane(GameObject* canvas, const Art& art) {
  GameObject* plane = Placed("Plane", canvas, {0.5f, 0}, {0, kPlaneY}, {kPlaneSize, kPlaneSize});
  AddNestedCanvas(plane, kPlaneOrder);
  GameObject* body = Stretched("Body", plane);
  Picture(body, art.plane);
  body->transform().SetLocalRotation(45);  // the picture flies to the top-right corner; here it flies up
  plane->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.planeAnimator});
  return plane;
}

struct Hud {
  engine::Text* target = nullptr;
  Image* bar = nullptr;
};

Hud MakeHud(GameObject* canvas, const Art& art) {
  GameObject* hud = Stretched("Hud", canvas);
  AddNestedCanvas(hud, kHudOrder);
  GameObject* pill = Placed("TargetPill", hud, {0.5f, 1}, {0, -126}, {240, 190});
  Sliced(pill, art.pill, 56, 1);
  Hud h;
  h.target = Label(Placed("Target", pill, {0.5f, 0.5f}, {0, 0}, {200, 170}), "", 128);
  GameObject* bar = Placed("Progress", hud, {0.5f, 1}, {0, -292}, {560, 84});
  Picture(bar, art.barFrame, Color::White(), false);
  h.bar = Picture(Stretched("Fill", bar), art.barFill, Color::White(), false);
  h.bar->type = engine::ImageType::Filled;
  h.bar->fill = {.method = engine::FillMethod::Horizontal, .origin = 0, .amount = 0};
  return h;
}

struct Panel {
  engine::CanvasGroup* group = nullptr;
  engine::Text* text = nullptr;
};

// The announcement: the character, large, on a paper panel over a dim.
Panel MakePanel(GameObject* canvas, const Art& art) {
  auto [layer, paper, pop] =
      MakeDimmedPanel(canvas, "ChangeLetterPanel", kPanelOrder, art.panel, 80, 1, {0, 60}, {680, 760});
  pop->dimAlpha = 0.35f;
  Panel p;
  p.text = Label(Placed("Letter", paper, {0.5f, 0.5f}, {0, 20}, {600, 600}), "", 460, kInk);
  Picture(Placed("Balloon", paper, {1, 1}, {-40, 10}, {150, 200}), Texture::Load("celebration/balloon_yellow"));
  p.group = layer->AddComponent<engine::CanvasGroup>(0.0f);
  layer->SetActive(false);
  return p;
}

GameObject* MakeTutorial(GameObject* canvas, Handle<PO_GameManager> manager, const Art& art) {
  auto [layer, panel, show] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 80, 1, {0, 40}, {900, 1180});
  GameObject* demo = Placed("Demo", panel, {0.5f, 0.5f}, {0, 90}, {780, 860});
  GameObject* sky = Placed("Sky", demo, {0.5f, 0.5f}, {0, 0}, {640, 860});
  SkyWindow(sky, SDL_Rect{220, 400, 640, 860});
  GameObject* pill = Placed("TargetPill", sky, {0.5f, 1}, {0, -90}, {150, 130});
  Sliced(pill, art.pill, 40, 1);
  Label(Stretched("Target", pill), "A", 88);
  // The balloons float in from above the window and out below it: only the window shows them.
  GameObject* balloons = Stretched("Balloons", sky);
  balloons->AddComponent<engine::RectMask2D>();
  for (auto [name, letter, picture] : {std::tuple{"Right", "A", 0}, std::tuple{"Other", "O", 1}}) {
    GameObject* b = Placed(name, balloons, {0.5f, 0.5f}, {0, 0}, {140, 186});
    Picture(Stretched("Picture", b), art.balloons[static_cast<size_t>(picture)]);
    Label(Placed("Character", b, {0.5f, 0.5f}, {0, 24}, {120, 120}), letter, 86, Color::White());
  }
  GameObject* plane = Placed("Plane", sky, {0.5f, 0.5f}, {-150, -260}, {170, 170});
  GameObject* body = Stretched("Body", plane);
  Picture(body, art.plane);
  body->transform().SetLocalRotation(45);
  GameObject* stars = Placed("Stars", sky, {0.5f, 0.5f}, {150, -60}, {10, 10});
  AddParticles(stars, "Burst", TouchBurst({"fx/star"}, 14, {kSun, Color::White()}), kTutorialOrder);
  Picture(Placed("Hand", sky, {0.5f, 0.5f}, {-110, -410}, {190, 190}), art.handDown);
  // Thirty poses a second look as smooth in the demo and leave every other frame undrawn.
  demo->AddComponent<engine::Animation>(
      engine::AnimationSettings{.clips = {art.tutorialDemo}, .posesPerSecond = kDemoPosesPerSecond});

  GameObject* ok = Placed("OkButton", panel, {0.5f, 0}, {0, 130}, {190, 190});
  RoundButton(ok, art.ok)->onClick.Add([manager] {
    if (manager) manager->CloseTutorial();
  });
  layer->SetActive(false);
  return layer;
}

// The scene's start: the tune, then the tutorial on the first visit or a turn at once.
class StartPlaneOperations : public engine::Behaviour {
 public:
  Handle<PO_GameManager> manager;

 protected:
  void Start() override {
    if (!manager) return;
    if (AudioManager* audio = AudioManager::Instance(); audio && manager->musicLoopClip)
      audio->PlayMusic(manager->musicLoopClip, 1);
    if (minigame::IsFirstTime(PO_GameManager::PP_TUT))
      manager->OpenTutorial();
    else
      manager->LoadGame();
  }
};

// The clouds hold still under the tutorial: nothing there to watch, and every
// cloud that moves draws its patch of the screen again each frame.
class StillUnderTutorial : public engine::Behaviour {
 public:
  Handle<PO_GameManager> manager;
  std::vector<Handle<engine::Behaviour>> held;

 protected:
  void Update() override {
    const bool still = manager && manager->Tutorial && manager->Tutorial->activeSelf();
    for (const auto& b : held)
      if (b && b->enabled() == still) b->SetEnabled(!still);
  }
};

// Help: the first visit's tutorial, and later the target said and shown again.
void Help(PO_GameManager& m, engine::Transform* pill) {
  if (minigame::IsFirstTime(PO_GameManager::PP_TUT)) {
    m.OpenTutorial();
    return;
  }
  if (m.target) m.PlayLetterSound(*m.target);
  if (pill) PicturePop(*pill, {.delay = 0, .growSeconds = 0.3f, .sways = 2});
}

}  // namespace

void BuildPlaneOperationsScene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);
  auto art = std::make_shared<const Art>(LoadArt());
  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  const Sky sky = MakeSky(canvas, *art);
  GameObject* plane = MakePlane(sky.world, *art);
  const Hud hud = MakeHud(canvas, *art);
  const Panel panel = MakePanel(canvas, *art);
  GameObject* effects = &RootCanvas(e, "Effects", kEffectsOrder)->gameObject();

  PO_GameManagerSettings s;
  // A Russian child reads Cyrillic letters; the digits are the same everywhere.
  if (CurrentLanguage() == LanguageCode::RU) {
    s.posiblesRespuestasVocales = CyrillicLetters(
        {{"А", "u0410"}, {"Е", "u0415"}, {"И", "u0418"}, {"О", "u041e"}, {"У", "u0423"}, {"Я", "u042f"}});
    s.posiblesRespuestas =
        CyrillicLetters({{"Б", "u0411"}, {"М", "u041c"}, {"П", "u041f"}, {"С", "u0421"}, {"Т", "u0422"}});
  } else {
    s.posiblesRespuestasVocales = Letters("AEIOU");
    s.posiblesRespuestas = Letters("BMPST");
  }
  s.posiblesRespuestasNumeros = Digits();
  s.PO_Balloon = [art](GameObject* parent) { return MakeBalloon(parent, *art); };
  s.balloonsSpawnPoint = sky.spawnPoint;
  s.CanvasSize = sky.balloons;
  s.changeLetterPanelCanvasGroup = panel.group;
  s.changeLetterPanelText = panel.text;
  s.targetText = hud.target;
  s.scoreImage = hud.bar;
  s.targetTrigger = plane->GetComponent<engine::Animator>();
  s.cameraShake = sky.world->GetComponent<engine::Animator>();
  s.failEffect = PlaneBurst(effects, "FailEffect", plane, TouchBurst({"fx/dot"}, 12, {kInk, kSkyLight}));
  s.victoryEffect = VictoryStars(effects);
  s.completedConfetti = Confetti(effects);
  s.musicLoopClip = engine::AudioClips::Load(row.music);
  s.correctClip = art->chime;
  s.wrongClip = art->boop;
  s.buttonSound = art->click;

  GameObject* managerObject = e.CreateObject("PlaneOperationsManager");
  auto* manager = managerObject->AddComponent<PO_GameManager>(s);
  Handle<PO_GameManager> target = manager;
  // A right balloon bursts into stars where the plane caught it.
  auto* player = plane->AddComponent<PO_Player>();
  player->manager = manager;
  player->correctEffect =
      PlaneBurst(effects, "CorrectEffect", plane, TouchBurst({"fx/star"}, 16, {kSun, Color::White()}));

  Handle<GameObject> pill = e.Find("TargetPill");
  AddHelpButton(TopBarLayer(canvas, kHudOrder), [target, pill] {
    if (target) Help(*target, pill ? &pill->transform() : nullptr);
  });
  manager->Tutorial = MakeTutorial(canvas, target, *art);
  // Home stays above the announcement and the tutorial: a child can always leave.
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->GoToMainMenu();
  });
  BuildCelebrationLayer(e);
  // The far clouds scroll at the turn's pace.
  for (PO_Cloud* far : sky.farClouds) far->pace = [target] { return target ? target->nubeSpeed : 0.0f; };
  managerObject->AddComponent<StartPlaneOperations>()->manager = manager;
  auto* still = managerObject->AddComponent<StillUnderTutorial>();
  still->manager = manager;
  still->held.assign(sky.clouds.begin(), sky.clouds.end());
}

}  // namespace cloudhop
