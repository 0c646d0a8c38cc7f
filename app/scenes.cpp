#include "app/scenes.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/back_button.h"
#include "app/minigames.h"
#include "app/scene_flow.h"
#include "app/splash.h"
#include "app/ui_kit.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/gallery.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_source_volume.h"
#include "services/texts/set_text.h"

namespace cloudhop {
namespace {

constexpr std::string_view kClick = "sounds/click";
constexpr std::string_view kJingle = "sounds/music/jingle";
constexpr float kMusicVolume = 0.7f;

// ---- splash ----

// The logo picture is 1024 x 512: the sun over its cloud on the top 290 rows,
// the name below. Drawn at kLogoScale canvas units per picture pixel.
constexpr float kLogoScale = 0.95f;
constexpr float kLogoW = 1024 * kLogoScale, kLogoH = 512 * kLogoScale;
constexpr int kSunRows = 290;                                           // the gap between the cloud and the name
constexpr float kSunY = (256 - kSunRows / 2.0f) * kLogoScale;           // centre of the sun part from the logo's centre
constexpr float kNameY = (256 - (kSunRows + 512) / 2.0f) * kLogoScale;  // centre of the name part
constexpr float kShineY = (256 - 128) * kLogoScale;                     // the sun's disc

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
  auto clip = std::make_shared<engine::AnimationClip>("PimolaLogo", 2.2f);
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
  clip->AddTrack(PropertyTrack::Alpha("Name", {{0.0f, 0}, {0.45f, 0}, {0.72f, 1}}));
  clip->AddTrack(PropertyTrack::Alpha("Shine", {{0.0f, 0}, {1.15f, 0}, {1.4f, 0.85f}, {2.2f, 0.55f}}));
  clip->AddTrack(PropertyTrack::Scale(
      "Shine", {{1.15f, {0.5f, 0.5f, 1}}, {1.5f, {1.1f, 1.1f, 1}}, {2.2f, {1.2f, 1.2f, 1}}}, kSmooth));
  clip->AddTrack(PropertyTrack::Rotation("Shine", {{0.0f, 0}, {2.2f, 30}}));
  clip->AddEvent(0, "PlaySoundFromAnimation");
  return clip;
}

engine::GameObject* LogoPart(engine::GameObject* logo, std::string name, SDL_Rect window, float y) {
  engine::GameObject* part =
      ui::PlaceFromCentre(ui::Node(logo, std::move(name)), 0, y, window.w * kLogoScale, window.h * kLogoScale);
  engine::Image* image = ui::Picture(part, "brand/logo_pimola", false);
  image->sourceRect = window;
  return part;
}

// ---- the menu's quit pop-up ----

engine::GameObject* BuildQuitPopup(engine::Engine& engine) {
  engine::Canvas* canvas = ui::RootCanvas(engine, "QuitCanvas", 50);
  engine::GameObject* popup = ui::Stretch(ui::Node(&canvas->gameObject(), "QuitPopup"));
  auto* quit = popup->AddComponent<QuitPopup>();
  engine::Handle<QuitPopup> handle(quit);
  ui::Stretch(ui::Node(popup, "Dim"))->AddComponent<engine::Image>()->color = engine::Color::Hex(0x2B2D42, 0.55f);

  engine::GameObject* panel = ui::PlaceCentre(ui::Node(popup, "Panel"), 540, 900, 880, 640);
  engine::Image* paper = ui::Picture(panel, "ui/panel", false);
  paper->type = engine::ImageType::Sliced;
  paper->border = {140, 140, 140, 140};
  paper->raycastTarget = true;

  engine::GameObject* title = ui::PlaceCentre(ui::Node(panel, "Title"), 440, 210, 760, 220);
  ui::Label(title, "", 76)->bestFit = true;
  title->AddComponent<SetText>(SetTextSettings{.textCode = "QUIT_TITLE"});
  ui::RoundButton(panel, "Yes", "ui/button_ok", 250, 450, 210, [handle] {
    if (handle) handle->Quit();
  });
  ui::RoundButton(panel, "No", "ui/button_close", 630, 450, 210, [handle] {
    if (handle) handle->Close();
  });
  popup->SetActive(false);
  return popup;
}

engine::AudioClipPtr Click() { return engine::AudioClips::Load(kClick); }

}  // namespace

// ---- registration ----

void RegisterShellScene(engine::Engine& engine, std::string_view name, const ShellContent& content,
                        std::function<void(engine::Scene&)> builder) {
  engine.RegisterScene(std::string(name), [&engine, content, builder = std::move(builder)](engine::Scene& scene) {
    AddRunLongObjects(engine, content);
    builder(scene);
  });
}

void RegisterScenes(engine::Engine& engine, const ShellContent& content) {
  RegisterShellScene(engine, kSplashScene, content,
                     [&engine, content](engine::Scene&) { BuildSplashScene(engine, content); });
  // Owners' scenes are registered here, before the placeholders fill the gaps.
  RegisterMinigameScenes(engine, content);
  if (!engine.HasScene(std::string(kMainMenuScene)))
    RegisterShellScene(engine, kMainMenuScene, content, [&engine](engine::Scene&) { BuildPlaceholderMenu(engine); });
  for (const MinigameEntry& game : kMinigames) {
    if (engine.HasScene(std::string(game.scene))) continue;
    RegisterShellScene(engine, game.scene, content,
                       [&engine, &game](engine::Scene&) { BuildPlaceholderGame(engine, game); });
  }
  engine::RegisterUiGallery(engine);
}

// ---- splash ----

void BuildSplashScene(engine::Engine& engine, const ShellContent& content) {
  ui::InstallUiColorTargets();
  engine.CreateObject("LaunchSettings")->AddComponent<LaunchSettings>();
  ui::MainCamera(engine, ui::kSkyLight);

  engine::Canvas* canvas = ui::RootCanvas(engine, "SplashCanvas");
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->gameObject().AddComponent<AutoAsignCamera>();
  engine::GameObject* root = &canvas->gameObject();
  ui::Picture(ui::Stretch(ui::Node(root, "Sky")), "brand/splash_sky", false);

  // Held to the middle and the bottom, so taller and wider screens keep the look.
  engine::GameObject* logo = ui::PlaceFromCentre(ui::Node(root, "Logo"), 0, 960 - 860, kLogoW, kLogoH);
  engine::GameObject* shine = ui::PlaceFromCentre(ui::Node(logo, "Shine"), 0, kShineY, 460, 460);
  ui::Picture(shine, "fx/shine")->color = engine::Color::Hex(0xFFF3B0, 0);
  LogoPart(logo, "Sun", {0, 0, 1024, kSunRows}, kSunY)->transform().SetLocalScale({0.2f, 0.2f, 1});
  LogoPart(logo, "Name", {0, kSunRows, 1024, 512 - kSunRows}, kNameY)->GetComponent<engine::Image>()->color.a = 0;

  logo->AddComponent<LogoEffect>();
  auto* jingle =
      logo->AddComponent<engine::AudioSourceComponent>(engine::AudioSourceSettings{.clip = JingleClip(content)});
  logo->AddComponent<AudioSourceVolume>();  // the jingle follows the sound switch
  logo->AddComponent<Splash_Pimola>(
      SplashPimolaSettings{.sceneToGo = std::string(kMainMenuScene), .audioSource = jingle});
  logo->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {LogoClip()}});

  engine::GameObject* version = ui::Node(root, "Version");
  ui::Rt(version).SetAnchors({0.5f, 0}, {0.5f, 0});
  ui::Rt(version).SetSizeDelta({600, 60});
  ui::Rt(version).SetAnchoredPosition({0, 1920 - 1850});
  ui::Label(version, "", 34, engine::Color::Hex(0x2B2D42, 0.55f), false);
  version->AddComponent<BuildVersionText>();
}

// ---- placeholder menu ----

void PlaceholderMenu::Start() {
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayMusic(engine::AudioClips::Load("sounds/music/menu"), kMusicVolume);
}

void PlaceholderMenu::OnEnable() {
  engine::Handle<PlaceholderMenu> self(this);
  BackButtonManager::OnBackButtonPressed().Add(
      [self] {
        if (!self || !self->quitPopup) return;
        if (!self->quitPopup->activeSelf()) self->quitPopup->SetActive(true);
      },
      this);
}

void PlaceholderMenu::OnDisable() { BackButtonManager::OnBackButtonPressed().RemoveOwner(this); }

void PlaceholderMenu::OpenGame(std::string_view scene) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Click(), 1, true);
  if (SceneTransition* t = transition.get()) t->GoToScene(scene);
}

void BuildPlaceholderMenu(engine::Engine& engine) {
  ui::MainCamera(engine, ui::kSky);
  engine::GameObject* flow = engine.CreateObject("SceneFlow");
  auto* menu = flow->AddComponent<PlaceholderMenu>();
  engine::Handle<PlaceholderMenu> menuHandle(menu);

  engine::Canvas* canvas = ui::RootCanvas(engine, "MenuCanvas");
  engine::GameObject* root = &canvas->gameObject();
  auto* world =
      ui::Stretch(ui::Node(root, "World"))->AddComponent<engine::RawImage>(engine::Texture::Load("menu/world"));
  world->uvRect = {0.33f, 0, 1080.0f / 3072.0f, 1};  // trees and clouds; the world's sun stays off screen
  world->raycastTarget = false;

  engine::GameObject* content = ui::Stretch(ui::Node(root, "Content"));
  ui::Picture(ui::PlaceCentre(ui::Node(content, "Title"), 540, 250, 940, 367), "brand/title_cloudhop");
  constexpr int kColumns = 4;
  constexpr float kCell = 262, kRow = 280, kFirstRow = 660, kSize = 240;
  const int count = static_cast<int>(std::size(kMinigames));
  for (int i = 0; i < count; ++i) {
    const MinigameEntry& game = kMinigames[i];
    const int row = i / kColumns, column = i % kColumns;
    const int inRow = std::min(kColumns, count - row * kColumns);
    const float x = 540 + (column - (inRow - 1) / 2.0f) * kCell;
    ui::RoundButton(content, "Button_" + std::string(game.buttonName), "menu/button_" + std::string(game.buttonName), x,
                    kFirstRow + row * kRow, kSize, [menuHandle, scene = game.scene] {
                      if (menuHandle) menuHandle->OpenGame(scene);
                    });
  }
  engine::GameObject* version = ui::Node(root, "Version");
  ui::Rt(version).SetAnchors({1, 0}, {1, 0});  // the bottom-right corner, whatever the screen's height
  ui::Rt(version).SetSizeDelta({200, 50});
  ui::Rt(version).SetAnchoredPosition({-120, 50});
  ui::Label(version, "", 30, engine::Color::Hex(0xFFF9F0, 0.85f), false);
  version->AddComponent<VersionText>();

  menu->quitPopup = BuildQuitPopup(engine);
  engine::CanvasGroup* cover = ui::FadeCover(engine, ui::kSkyLight);
  auto* transition = flow->AddComponent<SceneTransition>(SceneTransitionSettings{.buttonClip = Click()});
  auto* fades = flow->AddComponent<MenuInOut>(SceneInOutSettings{
      .sceneTransition = transition, .fadeCanvas = cover, .scaledTransforms = {content}, .scaleFactor = 0.85f});
  transition->sceneInOut = fades;
  menu->transition = transition;
}

// ---- placeholder minigames ----

void PlaceholderGame::Start() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(engine::AudioClips::Load(music), kMusicVolume);
}

void PlaceholderGame::OnEnable() {
  engine::Handle<PlaceholderGame> self(this);
  BackButtonManager::OnBackButtonPressed().Add(
      [self] {
        if (self) self->GoHome();
      },
      this);
}

void PlaceholderGame::OnDisable() { BackButtonManager::OnBackButtonPressed().RemoveOwner(this); }

void PlaceholderGame::GoHome() { HomeReturn(Click()); }

void BuildPlaceholderGame(engine::Engine& engine, const MinigameEntry& game) {
  ui::MainCamera(engine, ui::kSky);
  engine::GameObject* flow = engine.CreateObject("SceneFlow");
  auto* placeholder = flow->AddComponent<PlaceholderGame>();
  placeholder->music = std::string(game.music);
  engine::Handle<PlaceholderGame> handle(placeholder);

  engine::Canvas* canvas = ui::RootCanvas(engine, "GameCanvas");
  engine::GameObject* root = &canvas->gameObject();
  ui::Picture(ui::Stretch(ui::Node(root, "Hills")), "bg/hills", false);  // its sun sits away from the home button
  engine::GameObject* content = ui::Stretch(ui::Node(root, "Content"));

  engine::GameObject* plate = ui::PlaceFromCentre(ui::Node(content, "NamePlate"), 0, 430, 860, 180);
  engine::Image* paper = ui::Picture(plate, "ui/panel", false);
  paper->type = engine::ImageType::Sliced;
  paper->border = {120, 120, 120, 120};
  paper->borderScale = 0.7f;
  engine::GameObject* name = ui::Stretch(ui::Node(plate, "Name"));
  engine::Text* label = ui::Label(name, "", 84);
  label->bestFit = true;
  label->maxSize = 84;
  name->AddComponent<SetText>(SetTextSettings{.textCode = std::string(game.textCode)});

  // The game's own picture bobs on the hills, with a toolbox badge: still being built.
  engine::GameObject* picture = ui::PlaceFromCentre(ui::Node(content, "Picture"), 0, -60, 560, 560);
  ui::Picture(picture, "menu/button_" + std::string(game.buttonName));
  engine::GameObject* badge = ui::PlaceCentre(ui::Node(picture, "Badge"), 470, 470, 230, 230);
  ui::Picture(badge, "shell/coming_soon");
  engine::tweens::MoveLocal(picture->transform(), {0, -30, 0}, 1.3f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
  badge->transform().SetLocalRotation(-8);
  engine::tweens::Rotate(badge->transform(), 8, 0.9f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);

  ui::RoundButton(root, "Home", "ui/button_home", 130, 140, 180, [handle] {
    if (handle) handle->GoHome();
  });

  engine::CanvasGroup* cover = ui::FadeCover(engine, ui::kSkyLight);
  auto* transition = flow->AddComponent<SceneTransition>(SceneTransitionSettings{.buttonClip = Click()});
  auto* fades = flow->AddComponent<GameInOut>(SceneInOutSettings{
      .sceneTransition = transition, .fadeCanvas = cover, .scaledTransforms = {content}, .scaleFactor = 0.9f});
  transition->sceneInOut = fades;
}

}  // namespace cloudhop
