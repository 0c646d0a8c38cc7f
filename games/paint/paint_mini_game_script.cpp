/*
 * Runs a painting game that moves between a gallery of pictures and one open page. Update turns a
 * held finger into brush objects under target, and a bake reads RTexture into tex and then
 * destroys those brushes, so strokes become plain pixels. Stores write tex under platillaPointer,
 * so a bake has to come first for the newest strokes to be kept. Palette buttons and thumbnails
 * reach the running game through the shared instance: the buttons set its colour, and a thumbnail
 * reloads when its own page was the last one opened.
 */
#include "games/paint/paint_mini_game_script.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "platform/anim/particle_system.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/minigame_link.h"
#include "services/minigame/minigame_row.h"

namespace cloudhop {

using engine::GameObject;

namespace {

engine::Handle<PaintMiniGameScript> g_instance;

void SetShown(const engine::Handle<GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

void Colour(engine::ParticleSystem* system, engine::Color c, paint::PP_Colouring how) {
  if (!system) return;
  if (how == paint::PP_Colouring::OverLifetime) {
    // The brush's own fade over each particle's life keeps its alpha; the colour is the paint's.
    engine::Gradient g = system->settings.colorOverLifetime.value_or(engine::Gradient::Constant(c));
    for (auto& [t, key] : g.keys) key = engine::Color(c.r, c.g, c.b, key.a);
    system->settings.colorOverLifetime = g;
  } else {
    system->settings.startColor = engine::MinMaxColor(c);
  }
}

}  // namespace

PaintMiniGameScript::PaintMiniGameScript(PaintMiniGameScriptSettings settings)
    : PaintMiniGameScriptSettings(std::move(settings)) {}

PaintMiniGameScript* PaintMiniGameScript::Instance() { return g_instance.get(); }

void PaintMiniGameScript::Awake() {
  // A second copy leaves the first in place and removes itself. duplicate_ makes its Start and
  // OnDestroy return early, so it neither restarts the music nor touches the canvases.
  if (g_instance && g_instance.get() != this) {
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  g_instance = this;
  engine::Engine& e = engine::Engine::Current();
  // Pausing, losing focus and quitting each store the open page, since a paused app may be ended
  // without another call. The page stays open, so painting can go on afterwards.
  pause_ = e.applicationPause.Subscribe([this](bool paused) {
    if (paused) KeepNow();
  });
  focus_ = e.applicationFocus.Subscribe([this](bool focused) {
    if (!focused) KeepNow();
  });
  quit_ = e.applicationQuit.Subscribe([this] { KeepNow(); });
}

void PaintMiniGameScript::Start() {
  if (duplicate_) return;
  // The canvas is on only for the lookups and the measuring below; the end of Start hides it again
  // until LoadLevel.
  SetShown(gameCanvas, true);
  if (!target)
    if (GameObject* found = engine::Engine::Current().FindWithTag(kPaintTargetTag)) target = found;
  if (!paintableSpriteRenderer)
    if (GameObject* found = engine::Engine::Current().FindWithTag(kCarChasisTag))
      paintableSpriteRenderer = found->GetComponent<engine::Image>();
  if (plantillaImg) {
    const engine::Vec2 size = engine::Vec2{kit::Rt(&plantillaImg->gameObject()).rect().width,
                                           kit::Rt(&plantillaImg->gameObject()).rect().height};
    // Height over width, never below 1: 1000 x 1500 gives 1.5, while 1500 x 1000 gives 0.67 and is
    // raised to 1. A zero width leaves the multiplier as it was. The thumbnails take it as their
    // scale.
    if (size.x > 0) colorTextureScaleMultiplier = std::max(size.y / size.x, 1.0f);
  }
  SetShown(gameCanvas, false);
  // The tune plays from the gallery on; a page keeps it going.
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(musicloop, 1);
}

void PaintMiniGameScript::OnDestroy() {
  if (duplicate_) return;
  // The scene is going (and its brushes with it): the painting as it stands is kept.
  if (pageOpen_) {
    // During the fade back to the gallery painting is already false, so tex is stored as it
    // stands. After Leave, pageOpen_ is false and nothing is stored a second time.
    if (painting && RTexture) tex = RTexture->ReadPixels();
    StoreOpenPicture();
    pageOpen_ = false;
  }
  if (g_instance.get() == this) g_instance = {};
}

void PaintMiniGameScript::Play(const engine::AudioClipPtr& clip) const { PlaySceneSound(clip); }

// ---- the page ----

void PaintMiniGameScript::LoadLevel(int index) {
  // Besides a bad index, this turns away a second tap while a page is open or still being put
  // away, which would otherwise change platillaPointer before the old page is stored.
  if (index < 0 || index >= static_cast<int>(spriteList.size()) || painting || goingLevelSelector) return;
  platillaPointer = index;
  painting = true;
  // pageOpen_ outlives painting: painting ends at the tap on the gallery button, pageOpen_ only
  // once the picture has been stored.
  pageOpen_ = true;
  if (plantillaImg) plantillaImg->SetTexture(engine::Texture::Load(spriteList[static_cast<size_t>(index)]));
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(musicloop, 1);
  const int side = RTexture ? RTexture->width() : paint::kPictureSide;
  engine::Log::Info("LoadLevel texture size = " + std::to_string(side) + "*" +
                    std::to_string(RTexture ? RTexture->height() : side));
  SetShown(paintSelector, false);
  SetShown(introCanvas, false);
  SetShown(gameCanvas, true);
  SetShown(lienzo, true);
  tex = LoadbyteArray(index);
  // The kept picture goes into RTexture first, because every later bake replaces tex with what
  // RTexture holds.
  if (RTexture) RTexture->Write(tex);
  if (paintableSpriteRenderer && RTexture) paintableSpriteRenderer->SetTexture(RTexture->texture());
  // Each page opens with brush 0, whatever was chosen before; the colour and size carry over. The
  // call also plays the button sound.
  ChangeBrush(0);
  minigame::ShowBanner();
}

void PaintMiniGameScript::StoreOpenPicture() {
  paint::StorePicture(platillaPointer, tex);
  ++stores;
}

// Bakes first so that unbaked strokes are included. The bake takes the brush from a finger still
// down, and Update then gives it a new one.
void PaintMiniGameScript::KeepNow() {
  if (!pageOpen_) return;
  if (painting) BakeNow();
  StoreOpenPicture();
}

// ---- drawing ----

paint::PP_Hit PaintMiniGameScript::HitAt(engine::Vec2 screen, engine::Vec3& world) const {
  engine::Camera* camera = engine::Camera::main();
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  if (!camera || !physics) return paint::PP_Hit::None;
  world = camera->ScreenToWorldPoint(screen);
  // Touches are brought onto the z = 0 plane where the brushes are placed. The point is written
  // even when nothing is hit, but not when there is no camera or physics world.
  world.z = 0;
  const std::vector<engine::Collider2D*> hits = physics->OverlapPointAll(world.xy(), Drawing_Layers);
  if (hits.empty()) return paint::PP_Hit::None;
  // A control laid over the surface wins over the paint below it.
  for (engine::Collider2D* c : hits)
    if (c->gameObject().CompareTag(kNotPaintableTag)) return paint::PP_Hit::NotPaintable;
  return paint::PP_Hit::Paintable;
}

void PaintMiniGameScript::Update() {
  const bool held = engine::Input::GetMouseButton(0);
  const bool drawing = paintable && painting && !goingLevelSelector;
  engine::Vec3 at;
  // The point is looked up only while a finger is down and drawing is allowed, so `at` has a
  // meaning only in those frames.
  const paint::PP_Hit hit = held && drawing ? HitAt(engine::Input::mousePosition(), at) : paint::PP_Hit::None;
  const paint::PP_StrokeStep step = strokes_.Step(held, drawing, hit, engine::Time::time());
  if (step.stopSound && spray)
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(spray.get());
  // Clean only schedules the bake; the pixels are read at the end of the frame, after the rest of
  // this method has run.
  if (step.bake) Clean();
  if (step.startStroke) {
    AudioManager* audio = AudioManager::Instance();
    // A loop that is still playing is reused, so quick strokes don't stack several copies of the
    // sound.
    if (audio && lapizLoop && !(spray && spray->isPlaying())) spray = audio->PlayLoopingSound(lapizLoop, 1);
    NewTrail(at);
  }
  if (step.move) {
    if (!lastTrail) NewTrail(at);  // a bake took the brush from under a finger still down
    if (lastTrail) lastTrail->transform().SetPosition(at);
  }
}

void PaintMiniGameScript::NewTrail(engine::Vec3 at) {
  if (!target || selectedBrush < 0 || selectedBrush >= static_cast<int>(instTrails.size())) return;
  // Each brush type has its own factory, which is handed target. The brush must end up as a child
  // of target, because RemoveBrushes clears only those children.
  GameObject* brush = instTrails[static_cast<size_t>(selectedBrush)](target.get());
  if (!brush) return;
  brush->transform().SetPosition(at);
  brush->transform().SetRotation(0);
  const paint::PP_Colouring how = paint::BrushColouring(selectedBrush);
  // Own brushes keep their built-in colours. OverLifetime tints just the brush's own system; the
  // other modes also tint its first child, if there is one.
  if (how != paint::PP_Colouring::Own) {
    Colour(brush->GetComponent<engine::ParticleSystem>(), color, how);
    if (how != paint::PP_Colouring::OverLifetime && brush->transform().childCount() > 0)
      Colour(brush->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>(), color, how);
  }
  // BrushSize affects only this kind of brush, and only when it is created: a later size change
  // leaves existing trails alone.
  if (how == paint::PP_Colouring::StartColourAndSize)
    brush->transform().SetLocalScale({BrushSize, BrushSize, BrushSize});
  lastTrail = brush;
  ++brushCounter;
}

void PaintMiniGameScript::RemoveBrushes() {
  if (!target) return;
  // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
  // once.
  for (int i = target->transform().childCount() - 1; i >= 0; --i)
    engine::Destroy(&target->transform().GetChild(i)->gameObject());
  // An empty lastTrail tells Update to make a new brush if the finger is still moving.
  lastTrail = {};
}

void PaintMiniGameScript::BakeNow() {
  // The pixels must be read before the brushes go, or the strokes since the last bake would be
  // lost. Without an RTexture, tex keeps its old content.
  if (RTexture) tex = RTexture->ReadPixels();
  RemoveBrushes();
  ++bakes;
}

void PaintMiniGameScript::Clean() {
  if (strokes_.BeginBake()) StartRoutine(CoClean(false));
}

engine::Routine PaintMiniGameScript::CoClean(bool isEnding) {
  strokes_.coCleanActive = true;
  // Set ahead of the wait, this stops drawing, LoadLevel and further gallery taps until
  // GoBackToPaintSelect clears it.
  if (isEnding) goingLevelSelector = true;
  // Waiting for the end of the frame lets strokes placed in this frame be drawn before the pixels
  // are read.
  co_await engine::EndOfFrame();
  BakeNow();
  strokes_.EndBake(engine::Time::time());
  if (isEnding) {
    minigame::HideBanner();
    StartRoutine(GoBackToPaintSelect());
  }
  co_await engine::NextFrame();
}

engine::Routine PaintMiniGameScript::GoBackToPaintSelect() {
  if (fadeCanvasGroup) {
    fadeCanvasGroup->gameObject().SetActive(true);
    fadeCanvasGroup->blocksRaycasts = true;
    kit::FadeAlpha(*fadeCanvasGroup, 1, 0.2f);
  }
  // As long as the fade itself, so the panels are swapped behind a fully opaque cover.
  co_await engine::WaitSeconds(0.2f);
  engine::Log::Info("Faded");
  // The store must come before tex is emptied, and pageOpen_ must drop in between, or a pause
  // would store an empty picture. It also precedes showing the gallery, where an enabled thumbnail
  // reads the stored picture.
  StoreOpenPicture();
  pageOpen_ = false;
  // The page is kept: its full-size pictures go until it is opened again.
  tex = {};
  if (plantillaImg) plantillaImg->SetTexture(nullptr);
  engine::Log::Info("Ending");
  goingLevelSelector = false;
  minigame::ShowInterstitial();
  SetShown(paintSelector, true);
  SetShown(gameCanvas, false);
  SetShown(lienzo, false);
  if (fadeCanvasGroup) {
    // Touches pass through from here on, although the cover still takes half a second to clear.
    fadeCanvasGroup->blocksRaycasts = false;
    DoMuseoScroll();
    kit::FadeAlpha(*fadeCanvasGroup, 0, 0.5f);
  } else {
    DoMuseoScroll();
  }
}

// ---- controls ----

void PaintMiniGameScript::ChangeColor(int i) {
  Play(buttonSound);
  if (i >= 0 && i < static_cast<int>(coloresSelector.size())) color = coloresSelector[static_cast<size_t>(i)];
  // Baking drops the current brush, so a finger still down continues with a new one in the new
  // colour. An index outside the list keeps the old colour but still bakes.
  Clean();
}

void PaintMiniGameScript::ChangeBrush(int type) {
  Play(buttonSound);
  if (type >= 0 && type < paint::kBrushes) selectedBrush = type;
}

void PaintMiniGameScript::SetBrushSize(float size) {
  Play(buttonSound);
  BrushSize = size;
  SizePanelOpen(false);
}

void PaintMiniGameScript::ChangeSetBrushPanelStatus() {
  Play(buttonSound);
  SizePanelOpen(!isBrushSetPanelOpen);
}

void PaintMiniGameScript::SizePanelOpen(bool open) {
  isBrushSetPanelOpen = open;
  if (!brushSizePanel) return;
  brushSizePanel->SetTrigger(open ? "spawn" : "disable");
  // Shrunk to nothing it still covers the palette: it takes touches only while open.
  if (auto* group = brushSizePanel->GetComponent<engine::CanvasGroup>()) group->blocksRaycasts = open;
}

void PaintMiniGameScript::OpenParticlesMenu() {
  // Update checks paintable, so touches on the menu leave no paint. Only CloseParticlesMenu turns
  // drawing on again.
  paintable = false;
  SetShown(menuSelectorDeParticulas, true);
}

void PaintMiniGameScript::CloseParticlesMenu() {
  SetShown(menuSelectorDeParticulas, false);
  paintable = true;
}

void PaintMiniGameScript::ChangeDrawing() {
  Play(eraseSound ? eraseSound : buttonSound);
  StartRoutine(ResetImage());
}

// Blanks the page on screen and in tex. The stored picture stays as it was until the next store,
// such as a pause or the return to the gallery.
engine::Routine PaintMiniGameScript::ResetImage() {
  RemoveBrushes();
  co_await engine::EndOfFrame();
  tex = paint::WhitePicture();
  if (RTexture) RTexture->Write(tex);
  if (paintableSpriteRenderer && RTexture) paintableSpriteRenderer->SetTexture(RTexture->texture());
}

void PaintMiniGameScript::PaintSelectorButtonClicked() {
  if (goingLevelSelector || !painting) return;
  // Must come before StartRoutine, or it would stop the ending routine too. A bake still waiting
  // is dropped, as the ending routine makes its own.
  StopAllRoutines();
  StartRoutine(CoClean(true));
  painting = false;
}

// During the fade to the gallery painting is already false, so a second press leaves for the main
// menu; Leave still stores the page if it is open.
void PaintMiniGameScript::BackButtonPress() {
  if (painting)
    PaintSelectorButtonClicked();
  else
    LoadMainMenu();
}

void PaintMiniGameScript::LoadMainMenu() { Leave(nullptr); }

void PaintMiniGameScript::GoHome() { Leave(buttonSound); }

// The game's way home (the home tap, the music fading, the advertising calls,
// the menu), with the open page kept first.
void PaintMiniGameScript::Leave(const engine::AudioClipPtr& click) {
  if (leaving_) return;
  leaving_ = true;
  // Stored while the page still counts as open; clearing pageOpen_ afterwards keeps OnDestroy from
  // storing it again.
  KeepNow();
  pageOpen_ = false;
  minigame::GoHome(engine::Engine::Current(), click);
}

void PaintMiniGameScript::MuseoScroll(float fromX, float seconds) {
  if (!museoScrollRect) return;
  engine::ScrollRect* scroll = museoScrollRect.get();
  if (scroll->content) {
    engine::Vec3 p = scroll->content->localPosition();
    scroll->content->SetLocalPosition({fromX, p.y, p.z});
  }
  engine::Handle<engine::ScrollRect> handle = museoScrollRect;
  // Slides from wherever fromX put the content to normalised position 0. The callbacks hold a
  // handle, not the pointer, so they do nothing if the scroll view is gone.
  engine::tweens::Float(
      scroll->gameObject(), [handle] { return handle ? handle->horizontalNormalizedPosition() : 0.0f; },
      [handle](float v) {
        if (handle) handle->SetHorizontalNormalizedPosition(v);
      },
      0, seconds);
}

void PaintMiniGameScript::ButtonOpenLastPaintedPath() {
  Play(buttonSound);
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32];
  // The stamp is 19 characters plus its terminator, well within the 32. It goes only into the log
  // line; no album is opened.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  engine::Log::Info("open link file:://Album/TildaPaintArt" + std::string(stamp) + "-" + std::to_string(brushCounter));
}

// ---- palette buttons ----

void BotonColorScript::Start() {
  // A button marked as selected beforehand applies its colour at the start through the same path
  // as a tap, sound included.
  if (status) Click();
}

void BotonColorScript::Click() {
  status = true;
  if (anim) anim->SetBool("Selected", true);
  // The place among the siblings is the index into coloresSelector, so the third child picks entry
  // 2. Reordering the buttons, or putting another object between them, changes the colours they
  // give.
  if (PaintMiniGameScript* game = PaintMiniGameScript::Instance()) game->ChangeColor(transform().GetSiblingIndex());
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i)
    if (auto* other = parent->GetChild(i)->gameObject().GetComponent<BotonColorScript>(); other && other != this)
      other->Deselect();
}

void BotonColorScript::Deselect() {
  status = false;
  if (anim) anim->SetBool("Selected", false);
}

// ---- thumbnails ----

void Paint_LoadPaintedSprite::Start() {
  started_ = true;
  if (!image) image = GetComponent<engine::Image>();
  StartRoutine(PutSpriteInComponent(true));
}

void Paint_LoadPaintedSprite::OnEnable() {
  PaintMiniGameScript* game = PaintMiniGameScript::Instance();
  // Before Start has run this does nothing, so the first load isn't doubled. Later only the
  // thumbnail of the last opened page reloads, without the delay.
  if (started_ && game && game->platillaPointer == imageIndex) StartRoutine(PutSpriteInComponent(false));
}

engine::Routine Paint_LoadPaintedSprite::PutSpriteInComponent(bool fromStart) {
  const float start = engine::Time::time();
  if (fromStart) {
    // The first load waits a time worked out from the picture's index; the scale is read after
    // that wait.
    co_await engine::WaitSeconds(paint::ThumbnailDelay(imageIndex, true));
    if (PaintMiniGameScript* game = PaintMiniGameScript::Instance())
      transform().SetLocalScale(engine::Vec3(1, 1, 1) * game->colorTextureScaleMultiplier);
  }
  if (image) {
    const std::optional<engine::Pixels> small = paint::LoadThumbnail(imageIndex);
    // A picture with no stored thumbnail shows as plain white.
    image->SetTexture(small ? engine::Texture::FromPixels(*small, "paint/thumbnail") : engine::Texture::White());
  }
  loaded = true;
  // On a first load the logged time includes the delay, not just the loading.
  const float end = engine::Time::time();
  engine::Log::Info("Sprite " + std::to_string(imageIndex) + " loaded in " + std::to_string(start) + " - " +
                    std::to_string(end) + " = " + std::to_string(end - start));
  co_await engine::NextFrame();
}

}  // namespace cloudhop
