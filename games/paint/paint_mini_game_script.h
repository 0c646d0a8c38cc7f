#pragma once
// The colouring game's manager. The child picks a page in the gallery,
// paints over its outline with brushes (particle emitters that follow the
// finger over the drawing surface) and goes back; a camera draws the brushes
// into the 1024 x 1024 painting, and from time to time a bake copies the
// painting into the page's picture and removes the brushes. Every page is
// kept in the preferences (see pp_rules.h); the open page is also kept when
// the game is paused, loses focus, quits or leaves the scene.
//
// The scene's controls invoke the operations; the back key goes to the
// gallery while painting and home from the gallery.
#include <memory>
#include <string>
#include <vector>

#include "games/paint/pp_rules.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/render/render_target.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

inline constexpr const char* kPaintTargetTag = "PaintTarget";
inline constexpr const char* kCarChasisTag = "CarChasis";
inline constexpr const char* kNotPaintableTag = "NotPaintable";

struct PaintMiniGameScriptSettings {
  std::shared_ptr<engine::RenderTarget> RTexture;         // the painting the brush camera draws into
  engine::Handle<engine::GameObject> target;              // the drawing surface, parent of the brushes ("PaintTarget")
  engine::Handle<engine::Image> paintableSpriteRenderer;  // shows the painting ("CarChasis")
  std::vector<std::string> spriteList;                    // the outlines by picture name, in gallery order
  engine::Handle<engine::Image> plantillaImg;             // the outline over the painting, while its page is open
  std::vector<engine::Prefab> instTrails;                 // the six brush templates
  std::vector<engine::Color> coloresSelector;             // the palette, in button order
  uint32_t Drawing_Layers = 0;                            // layers a touch paints on
  engine::Handle<engine::GameObject> paintSelector, lienzo, gameCanvas, introCanvas;
  engine::Handle<engine::CanvasGroup> fadeCanvasGroup;
  engine::Handle<engine::ScrollRect> museoScrollRect;
  engine::Handle<engine::Animator> brushSizePanel;  // triggers "spawn" and "disable"
  engine::Handle<engine::GameObject> menuSelectorDeParticulas;
  engine::AudioClipPtr musicloop, lapizLoop, buttonSound, eraseSound;
  int brushCounter = 0;
};

class PaintMiniGameScript : public engine::Behaviour, public PaintMiniGameScriptSettings {
 public:
  static constexpr const char* PP_PaintCharacter = paint::kPaintCharacter;
  static constexpr float cleanTime = paint::kCleanTime;

  explicit PaintMiniGameScript(PaintMiniGameScriptSettings settings = {});
  // The first live one; a later one removes its object at once.
  static PaintMiniGameScript* Instance();

  // ---- the scene's controls ----
  void LoadLevel(int index);
  void ChangeColor(int i);
  void ChangeBrush(int type);
  void ColorSetup() { ChangeBrush(0); }
  void SetBrushSize(float size);
  void ChangeSetBrushPanelStatus();
  void ChangeDrawing();
  void OpenParticlesMenu();
  void CloseParticlesMenu();
  void ChangeParticles(int i) { selectedParticle = i; }
  void PaintSelectorButtonClicked();
  void BackButtonPress();
  void LoadMainMenu();
  // The home button: the open page kept, then the kit's way home.
  void GoHome();
  void DoMuseoScroll() { MuseoScroll(-900, 1); }
  void DoMuseoScrollFromIntro() { MuseoScroll(-1800, 2); }
  void ButtonOpenLastPaintedPath();
  void OpenColoresMenu() {}
  void CloseColoresMenu() {}
  void SelectColor(int) {}
  void CloseFlashActive() {}

  // ---- operations ----
  void Clean();
  engine::Routine CoClean(bool isEnding);
  engine::Routine GoBackToPaintSelect();
  engine::Routine ResetImage();
  // The kept picture of page `index`, white when there is none.
  engine::Pixels LoadbyteArray(int index) const { return paint::LoadPicture(index); }
  // Keeps `tex` as the open page, committed.
  void StoreOpenPicture();
  // Bakes the brushes into `tex` now and keeps it (pause, focus loss, quit, leaving).
  void KeepNow();

  // ---- state ----
  int platillaPointer = 0;
  float lastCleanTime() const { return strokes_.lastCleanTime; }
  int selectedBrush = 0;
  float BrushSize = paint::kBrushSize;
  engine::Color color = engine::Color::Hex(0xE63946);
  engine::Handle<engine::GameObject> lastTrail;
  engine::Pixels tex;  // the open page's baked picture
  float colorTextureScaleMultiplier = 1;
  bool firstClick() const { return strokes_.firstClick; }
  bool paintable = true;
  bool isBrushSetPanelOpen = false;
  bool coCleanActive() const { return strokes_.coCleanActive; }
  bool goingLevelSelector = false;
  bool painting = false;
  engine::Handle<AudioSource> spray;
  int selectedParticle = 0;
  int bakes = 0;   // bakes done since the scene started
  int stores = 0;  // pictures kept since the scene started

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Play(const engine::AudioClipPtr& clip) const;
  paint::PP_Hit HitAt(engine::Vec2 screen, engine::Vec3& world) const;
  void NewTrail(engine::Vec3 at);
  void RemoveBrushes();
  void BakeNow();
  void MuseoScroll(float fromX, float seconds);
  void SizePanelOpen(bool open);
  void Leave(const engine::AudioClipPtr& click);
  bool duplicate_ = false;
  bool pageOpen_ = false;  // a page was opened and is not yet kept for the gallery
  bool leaving_ = false;
  paint::PP_Strokes strokes_;
  engine::Subscription pause_, focus_, quit_;
};

// A palette button: a click selects it (its animation's "Selected"), sets the
// colour of its place among its siblings, and deselects the others.
class BotonColorScript : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  bool status = false;
  engine::Handle<engine::Animator> anim;

  void Click();
  void Deselect();
  void OnPointerClick(const engine::PointerEventData&) override { Click(); }

 protected:
  void Start() override;
};

// A gallery thumbnail: shows the kept picture of page imageIndex, small
// (paint::LoadThumbnail), or white while it holds none.
class Paint_LoadPaintedSprite : public engine::Behaviour {
 public:
  engine::Handle<engine::Image> image;
  int imageIndex = 0;
  engine::Routine PutSpriteInComponent(bool fromStart);
  bool loaded = false;  // the kept picture is showing

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  bool started_ = false;
};

}  // namespace cloudhop
