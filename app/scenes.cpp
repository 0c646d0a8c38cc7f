/*
 * Registers the game's scenes and builds two kinds of them, the splash and the placeholder
 * minigame. In the splash, the logo clip, the audio source and Splash_Pimola share one object: an
 * event in the clip starts the jingle, and the length of the jingle's clip sets how long the
 * splash stays. In a placeholder, one flow object carries the music, the home return, the back key
 * and the fades. The order in which components are added matters, since Awake runs on creation and
 * Start only later.
 */
#include "app/scenes.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/back_button.h"
#include "app/minigames.h"
#include "app/scene_flow.h"
#include "app/splash.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/gallery.h"
#include "platform/world_events/engine_gallery.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_source_volume.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/minigame_link.h"
#include "services/texts/set_text.h"

namespace cloudhop {

using kit::Anchor;
using kit::kCentre;
using kit::kTopLeft;
using kit::Node;
using kit::Stretched;

namespace {

constexpr std::string_view kClick = "sounds/click";
constexpr std::string_view kJingle = "sounds/music/jingle";
constexpr float kMusicVolume = 0.7f;

// ---- splash ----

// The logo picture is 1024 x 512: the sun over its cloud on the top 290 rows,
// the name below. Drawn at kLogoScale canvas units per picture pixel.
constexpr float kLogoScale = 0.95f;
// In canvas units the logo is 972.8 x 486.4. The part centres below are measured upwards from the
// logo's centre: the sun at (256 - 145) * 0.95 = 105.45, the name at (256 - 401) * 0.95 = -137.75.
constexpr float kLogoW = 1024 * kLogoScale, kLogoH = 512 * kLogoScale;
constexpr int kSunRows = 290;                                           // the gap between the cloud and the name
constexpr float kSunY = (256 - kSunRows / 2.0f) * kLogoScale;           // centre of the sun part from the logo's centre
constexpr float kNameY = (256 - (kSunRows + 512) / 2.0f) * kLogoScale;  // centre of the name part
constexpr float kShineY = (256 - 128) * kLogoScale;                     // the sun's disc

// With jingleSeconds set, the clip is silence of that length instead of the loaded tune, so
// Splash_Pimola, which waits for the clip's length, keeps the same kind of stay. Seconds times
// kMixRate are rounded to whole frames.
engine::AudioClipPtr JingleClip(const ShellContent& content) {
  if (!content.jingleSeconds) return engine::AudioClips::Load(kJingle);
  const auto frames = static_cast<size_t>(std::lround(*content.jingleSeconds * engine::kMixRate));
  return std::make_shared<const engine::AudioClip>("jingle", std::vector<float>(frames, 0.0f), 1);
}

// "Pi-mo-la!": the sun pops up on the first note and the jingle starts with
// it, the name lands on the high note, the sun hops and shines as the bells
// answer.
std::shared_ptr<const engine::AnimationClip> LogoClip() {
  using engine::PropertyTrack;
  using engine::Vec3;
  constexpr auto kSmooth = engine::Interpolation::Smooth;
  // Tracks name the object they move, so "Sun", "Name" and "Shine" must match the children made in
  // BuildSplashScene.
  auto clip = std::make_shared<engine::AnimationClip>("PimolaLogo", 2.2f);
  // The keys at 1.1, 1.28 and 1.46 go with the same times in the position track: the sun squashes
  // to 0.9 high before the hop, stretches to 1.06 at its top, 46 units up, and is back to 1 on
  // landing. Change a time in both tracks, or the squash drifts away from the hop.
  clip->AddTrack(PropertyTrack::Scale("Sun",
                                      {{0.0f, {0.2f, 0.2f, 1}},
                                       {0.22f, {1.12f, 1.12f, 1}},
                                       {0.36f, {0.94f, 0.94f, 1}},
                                       {0.5f, {1, 1, 1}},
                                       {1.0f, {1, 1, 1}},
                                       {1.1f, {1.08f, 0.9f, 1}},
                                       {1.28f, {0.95f, 1.06f, 1}},
                                       {1.46f, {1, 1, 1}}},
                                      kSmooth));
  clip->AddTrack(PropertyTrack::Position("Sun",
                                         {{0.0f, {0, kSunY - 90, 0}},
                                          {0.3f, {0, kSunY, 0}},
                                          {1.1f, {0, kSunY, 0}},
                                          {1.28f, {0, kSunY + 46, 0}},
                                          {1.46f, {0, kSunY, 0}}},
                                         kSmooth));
  clip->AddTrack(PropertyTrack::Alpha("Sun", {{0.0f, 0}, {0.12f, 1}}));
  clip->AddTrack(
      PropertyTrack::Scale("Name", {{0.45f, {0.7f, 0.7f, 1}}, {0.7f, {1.08f, 1.08f, 1}}, {0.86f, {1, 1, 1}}}, kSmooth));
  clip->AddTrack(PropertyTrack::Position("Name", {{0.45f, {0, kNameY - 50, 0}}, {0.75f, {0, kNameY, 0}}}, kSmooth));
  // Alpha holds 0 until 0.45 s, when the name's scale and position tracks begin to move as well.
  clip->AddTrack(PropertyTrack::Alpha("Name", {{0.0f, 0}, {0.45f, 0}, {0.72f, 1}}));
  // The second zero key keeps the shine hidden until 1.15 s; without it the alpha would creep up
  // from the start of the clip.
  clip->AddTrack(PropertyTrack::Alpha("Shine", {{0.0f, 0}, {1.15f, 0}, {1.4f, 0.85f}, {2.2f, 0.55f}}));
  clip->AddTrack(PropertyTrack::Scale(
      "Shine", {{1.15f, {0.5f, 0.5f, 1}}, {1.5f, {1.1f, 1.1f, 1}}, {2.2f, {1.2f, 1.2f, 1}}}, kSmooth));
  clip->AddTrack(PropertyTrack::Rotation("Shine", {{0.0f, 0}, {2.2f, 30}}));
  // This string is the message Splash_Pimola listens for, so the two must stay equal.
  clip->AddEvent(0, "PlaySoundFromAnimation");
  return clip;
}

// Cuts a band of rows out of the one logo picture and sizes it by the same scale, so the bands
// meet without a gap. The sun is 290 * 0.95 = 275.5 high around 105.45, ending at -32.3, which is
// where the 210.9 high name around -137.75 begins.
engine::GameObject* LogoPart(engine::GameObject* logo, std::string name, SDL_Rect window, float y) {
  engine::GameObject* part =
      Anchor(Node(logo, std::move(name)), kCentre, {0, y}, {window.w * kLogoScale, window.h * kLogoScale});
  engine::Image* image = kit::Picture(part, "brand/logo_pimola", false);
  image->sourceRect = window;
  return part;
}

engine::AudioClipPtr Click() { return engine::AudioClips::Load(kClick); }

}  // namespace

// ---- registration ----

void RegisterShellScene(engine::Engine& engine, std::string_view name, const ShellContent& content,
                        std::function<void(engine::Scene&)> builder) {
  // The lambda outlives this call, so it keeps its own copies of content and builder; the engine
  // is held by reference and must outlive the registration.
  engine.RegisterScene(std::string(name), [&engine, content, builder = std::move(builder)](engine::Scene& scene) {
    AddRunLongObjects(engine, content);
    builder(scene);
  });
}

void RegisterScenes(engine::Engine& engine, const ShellContent& content) {
  RegisterShellScene(engine, kSplashScene, content,
                     [&engine, content](engine::Scene&) { BuildSplashScene(engine, content); });
  RegisterMinigameScenes(engine, content);
  engine::RegisterUiGallery(engine);
  engine::RegisterEngineGallery(engine);
}

// ---- splash ----

void BuildSplashScene(engine::Engine& engine, const ShellContent& content) {
  kit::InstallUiColorTargets();
  engine.CreateObject("LaunchSettings")->AddComponent<LaunchSettings>();
  // The camera is made before the canvas because AutoAsignCamera looks up the main camera as soon
  // as it is added.
  kit::SceneCamera(engine, palette::kSkyLight);

  engine::Canvas* canvas = kit::RootCanvas(engine, "SplashCanvas");
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->gameObject().AddComponent<AutoAsignCamera>();
  engine::GameObject* root = &canvas->gameObject();
  kit::Picture(Stretched("Sky", root), "brand/splash_sky", false);

  // Held to the middle and the bottom, so taller and wider screens keep the look.
  engine::GameObject* logo = Anchor(Node(root, "Logo"), kCentre, {0, 960 - 860}, {kLogoW, kLogoH});
  engine::GameObject* shine = Anchor(Node(logo, "Shine"), kCentre, {0, kShineY}, {460, 460});
  // Shine and name start with alpha 0 and the sun at scale 0.2, as in the clip's first keys, so
  // the finished logo does not flash up before the clip plays.
  kit::Picture(shine, "fx/shine")->color = engine::Color::Hex(0xFFF3B0, 0);
  LogoPart(logo, "Sun", {0, 0, 1024, kSunRows}, kSunY)->transform().SetLocalScale({0.2f, 0.2f, 1});
  LogoPart(logo, "Name", {0, kSunRows, 1024, 512 - kSunRows}, kNameY)->GetComponent<engine::Image>()->color.a = 0;

  logo->AddComponent<LogoEffect>();
  auto* jingle =
      logo->AddComponent<engine::AudioSourceComponent>(engine::AudioSourceSettings{.clip = JingleClip(content)});
  logo->AddComponent<AudioSourceVolume>();  // the jingle follows the sound switch
  // Added after the audio source it points to and before the animation: its Awake registers the
  // sound message, which the clip sends at time 0.
  logo->AddComponent<Splash_Pimola>(
      SplashPimolaSettings{.sceneToGo = std::string(kMainMenuScene), .audioSource = jingle});
  logo->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {LogoClip()}});

  // Anchored to the bottom centre, 1920 - 1850 = 70 units up. The label stays empty until
  // BuildVersionText fills it in Start.
  engine::GameObject* version = Anchor(Node(root, "Version"), {0.5f, 0}, {0, 1920 - 1850}, {600, 60});
  kit::Label(version, "", 34, engine::Color::Hex(0x2B2D42, 0.55f), false);
  version->AddComponent<BuildVersionText>();
}

// ---- placeholder minigames ----

void PlaceholderGame::Start() {
  // This has to wait for Start: the builder sets `music` after adding the component, so in Awake
  // it would still be empty. With no AudioManager the scene runs without its tune.
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(engine::AudioClips::Load(music), kMusicVolume);
}

void PlaceholderGame::GoHome() { minigame::GoHome(gameObject().engine(), Click()); }

void BuildPlaceholderGame(engine::Engine& engine, const MinigameRow& game) {
  kit::SceneCamera(engine, palette::kSky);
  engine::GameObject* flow = engine.CreateObject("SceneFlow");
  auto* placeholder = flow->AddComponent<PlaceholderGame>();
  placeholder->music = std::string(game.music);
  // The back key and the home button share this weak handle, so a callback that comes after the
  // placeholder is gone does nothing.
  engine::Handle<PlaceholderGame> handle(placeholder);
  flow->AddComponent<minigame::BackKey>([handle] {
    if (handle) handle->GoHome();
  });

  engine::Canvas* canvas = kit::RootCanvas(engine, "GameCanvas");
  engine::GameObject* root = &canvas->gameObject();
  kit::Picture(Stretched("Hills", root), "bg/hills", false);  // its sun sits away from the home button
  // Holds what shrinks on the way out. The hills stay outside it, so the background keeps filling
  // the screen while the content zooms to 0.9.
  engine::GameObject* content = Stretched("Content", root);

  engine::GameObject* plate = Anchor(Node(content, "NamePlate"), kCentre, {0, 430}, {860, 180});
  engine::Image* paper = kit::Picture(plate, "ui/panel", false);
  paper->type = engine::ImageType::Sliced;
  paper->border = {120, 120, 120, 120};
  paper->borderScale = 0.7f;
  engine::GameObject* name = Stretched("Name", plate);
  engine::Text* label = kit::Label(name, "", 84);
  // 84 is the upper limit: a longer translated name is set smaller to fit the plate.
  label->bestFit = true;
  label->maxSize = 84;
  name->AddComponent<SetText>(SetTextSettings{.textCode = std::string(game.textCode)});

  // The game's own picture bobs on the hills, with a toolbox badge: still being built.
  engine::GameObject* picture = Anchor(Node(content, "Picture"), kCentre, {0, -60}, {560, 560});
  kit::Picture(picture, "menu/button_" + std::string(game.buttonName));
  engine::GameObject* badge = Anchor(Node(picture, "Badge"), kTopLeft, {470, -470}, {230, 230});
  kit::Picture(badge, "shell/coming_soon");
  // The target is a position, not an offset: the picture goes from y -60 to -30 and back, 1.3 s
  // each way, without end.
  engine::tweens::MoveLocal(picture->transform(), {0, -30, 0}, 1.3f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  // Starting at -8 makes the endless swing to 8 even about the upright.
  badge->transform().SetLocalRotation(-8);
  engine::tweens::Rotate(badge->transform(), 8, 0.9f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);

  kit::AddHomeButton(root, [handle] {
    if (handle) handle->GoHome();
  });

  // The cover and the content must exist before GameInOut is added, because its Awake starts the
  // fade-in at once.
  engine::CanvasGroup* cover = kit::FadeCover(engine, palette::kSkyLight);
  // The transition and the fades point at each other, so one has to be made first: the transition
  // starts without its fades and gets them in the last line, before a request to change scene can
  // need them.
  auto* transition = flow->AddComponent<SceneTransition>(SceneTransitionSettings{.buttonClip = Click()});
  auto* fades = flow->AddComponent<GameInOut>(SceneInOutSettings{
      .sceneTransition = transition, .fadeCanvas = cover, .scaledTransforms = {content}, .scaleFactor = 0.9f});
  transition->sceneInOut = fades;
}

}  // namespace cloudhop
