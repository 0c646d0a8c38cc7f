#include "games/match3/match3_scene.h"

#include <memory>
#include <string>

#include "games/match3/match3_container.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "services/behaviours/scene_builder.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

constexpr int kTopBarOrder = 21;

// The board in reference units: its height (the width is five sixths of the
// screen's), its bottom edge below the middle of the screen, and the paper
// frame around it.
constexpr float kBoardHeight = 1000;
constexpr float kBoardBottom = -540;
constexpr float kFrameMargin = 26;
constexpr float kComboAbove = 100;  // the banner's middle above the board's top edge

struct Art : CommonPictures {
  std::shared_ptr<Texture> sky, checkLight, checkDark, beam;
  std::array<std::shared_ptr<Texture>, 17> blocks;
  engine::AudioClipPtr click, tick, pop, poof, balloon, coin;
};

Art LoadArt() {
  Art a;
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.sky = Texture::Load("match3/sky");
  a.checkLight = Texture::Load("match3/check_light");
  a.checkDark = Texture::Load("match3/check_dark");
  a.beam = Texture::Load("match3/beam");
  for (size_t i = 0; i < a.blocks.size(); ++i) a.blocks[i] = Texture::Load(match3::kBlockSprites[i]);
  a.click = engine::AudioClips::Load("sounds/click");
  a.tick = engine::AudioClips::Load("sounds/tick");
  a.pop = engine::AudioClips::Load("sounds/pop");
  a.poof = engine::AudioClips::Load("sounds/poof");
  a.balloon = engine::AudioClips::Load("sounds/balloon_pop");
  a.coin = engine::AudioClips::Load("sounds/coin");
  return a;
}

// ---- effect templates (each copy hides itself when its show is over) ----

GameObject* EffectCopy(GameObject* parent, const std::string& name, std::shared_ptr<Texture> picture, Color tint,
                       float seconds, Vec2 scaleFrom, Vec2 scaleTo, float rotation = 0, float spin = 0) {
  GameObject* o = Placed(name, parent, {0.5f, 0}, {0, 0}, {100, 100});
  Picture(o, std::move(picture), tint, false);
  o->transform().SetLocalRotation(rotation);
  auto* show = o->AddComponent<EffectShow>();
  show->seconds = seconds;
  show->scaleFrom = scaleFrom;
  show->scaleTo = scaleTo;
  show->spin = spin;
  return o;
}

// A burst of light with four stars thrown to its corners.
GameObject* StarBurst(GameObject* parent, const std::string& name, const Art& art, Color tint, float seconds,
                      float spin) {
  GameObject* o = EffectCopy(parent, name, art.shine, tint, seconds, {0.3f, 0.3f}, {1.15f, 1.15f}, 0, spin);
  const Vec2 corners[4] = {{0.15f, 0.15f}, {0.85f, 0.15f}, {0.15f, 0.85f}, {0.85f, 0.85f}};
  for (Vec2 c : corners) {
    GameObject* star = Stretched("Star", o, c - Vec2{0.09f, 0.09f}, c + Vec2{0.09f, 0.09f});
    Picture(star, art.star);
  }
  return o;
}

void FillEffectPool(EffectPool& pool, GameObject* container, std::shared_ptr<const Art> art) {
  const Color flash = kSun, violet = Color::Hex(0xB48CFF), coral = kCoral;
  auto beam = [art, flash](const char* name, float rotation) {
    return [art, flash, name, rotation](GameObject* parent) {
      return EffectCopy(parent, name, art->beam, flash, 0.35f, {0.15f, 0.6f}, {1, 1}, rotation);
    };
  };
  using K = EffectPool;
  pool.kinds[K::Horizontal] = {beam("RowFlash", 0), container, 4, {}};
  pool.kinds[K::Horizontal3] = {beam("RowsFlash", 0), container, 2, {}};
  pool.kinds[K::Vertical] = {beam("ColumnFlash", 90), container, 4, {}};
  pool.kinds[K::Vertical3] = {beam("ColumnsFlash", 90), container, 2, {}};
  pool.kinds[K::Box] = {
      [art, flash](GameObject* p) { return StarBurst(p, "BoxBurst", *art, flash, 0.4f, 90); }, container, 6, {}};
  pool.kinds[K::BoxAndBox] = {
      [art, coral](GameObject* p) { return StarBurst(p, "BigBoxBurst", *art, coral, 0.55f, -120); }, container, 2, {}};
  pool.kinds[K::Ultimate] = {
      [art, violet](GameObject* p) {
        GameObject* glow = EffectCopy(p, "UltimateGlow", art->shine, violet, 0.6f, {0.9f, 0.9f}, {1.2f, 1.2f}, 0, 140);
        glow->GetComponent<EffectShow>()->loop = true;  // the pool hides it
        return glow;
      },
      container,
      3,
      {}};
  pool.kinds[K::UltimateLine] = {[art, violet](GameObject* p) {
                                   return EffectCopy(p, "UltimateLine", art->beam, violet, 0.3f, {1, 0.3f}, {1, 1});
                                 },
                                 container,
                                 16,
                                 {}};
}

// ---- the scene's parts ----

GameObject* MakeBoard(GameObject* area, const Art& art) {
  GameObject* board = Ui("Board", area);
  RectTransform& rt = Rt(board);
  rt.SetAnchors(kCentre, kCentre);
  rt.SetPivot({0.5f, 0});  // the cells are measured from the middle of the bottom edge
  rt.SetSizeDelta({900, kBoardHeight});
  rt.SetAnchoredPosition({0, kBoardBottom});
  // Clear, but takes every touch on the board: a drag may begin between blocks.
  board->AddComponent<Image>(nullptr, Color::Clear());

  GameObject* frame = Stretched("Frame", board);
  Rt(frame).Stretch({-kFrameMargin, -kFrameMargin}, {-kFrameMargin, -kFrameMargin});
  Sliced(frame, art.panel, 80, 0.5f)->raycastTarget = false;
  return board;
}

GameObject* MakePattern(GameObject* board, const Art& art) {
  GameObject* pattern = Ui("CheckedPattern", board);
  RectTransform& rt = Rt(pattern);
  rt.SetAnchors({0.5f, 1}, {0.5f, 1});
  rt.SetPivot({0.5f, 1});
  auto* row = pattern->AddComponent<engine::HorizontalLayoutGroup>();
  row->childControlWidth = row->childControlHeight = true;
  row->childForceExpandWidth = row->childForceExpandHeight = true;
  auto* manager = pattern->AddComponent<CheckedPatternManager>();
  manager->_checkSprite_1 = art.checkLight;
  manager->_checkSprite_2 = art.checkDark;
  manager->_checkedLinePrefab = [](GameObject* parent) {
    GameObject* strip = Ui("Strip", parent);
    strip->AddComponent<Image>()->raycastTarget = false;
    return strip;
  };
  return pattern;
}

GameObject* MakeScore(GameObject* canvas, const Art& art, engine::Text** label) {
  GameObject* pill = Placed("Score", canvas, {0.5f, 1}, {0, -(kTopBarMargin + kTopBarButton / 2)}, {440, 150});
  Sliced(pill, art.panel, 80, 0.6f)->raycastTarget = false;
  GameObject* star = Placed("Star", pill, {0, 0.5f}, {75, 0}, {100, 100});
  Picture(star, art.star);
  GameObject* text = Stretched("ScoreLabel", pill, {0, 0}, {1, 1}, {130, 0}, {30, 0});
  *label = Label(text, "0", 84, kInk);
  return pill;
}

engine::Text* MakeComboBanner(GameObject* canvas) {
  GameObject* o = Placed("Combo", canvas, kCentre, {0, kBoardBottom + kBoardHeight + kComboAbove}, {800, 130});
  engine::Text* label = Label(o, "", 96, kCoral);
  label->color.a = 0;
  return label;
}

}  // namespace

void BuildMatch3Scene(engine::Engine& e, const MinigameRow& row) {
  EnsureSceneSystems(e);
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  Picture(Stretched("Background", canvas), art->sky, Color::White(), false);

  GameObject* area = Stretched("PlayArea", canvas);
  GameObject* board = MakeBoard(area, *art);
  GameObject* pattern = MakePattern(board, *art);
  GameObject* blocks = Stretched("Blocks", board);
  blocks->AddComponent<engine::RectMask2D>();  // new blocks wait hidden above the top row
  GameObject* effects = Stretched("Effects", board);

  engine::Text* score = nullptr;
  MakeScore(canvas, *art, &score);
  engine::Text* combo = MakeComboBanner(canvas);

  GameObject* poolObject = e.CreateObject("EffectPool");
  auto* pool = poolObject->AddComponent<EffectPool>();
  FillEffectPool(*pool, effects, art);
  auto* sound = poolObject->AddComponent<SoundController>();
  sound->beepClips = {art->tick};
  sound->beepDownClips = {art->pop};
  sound->crackClips = {art->poof, art->balloon};
  sound->dribbleClips = {art->coin};

  MatchContainerSettings s;
  s.boardHeight = kBoardHeight;
  s.blockSprites = art->blocks;
  s.scoreLabel = score;
  s.comboLabel = combo;
  s.effectPool = pool;
  s.soundController = sound;
  s.blocksParent = blocks;
  s.patternRect = &Rt(pattern);
  s.click = art->click;
  s.music = engine::AudioClips::Load(std::string(row.music));
  auto* container = board->AddComponent<MatchContainer>(s);

  Handle<MatchContainer> target = container;
  AddHomeButton(TopBarLayer(canvas, kTopBarOrder), [target] {
    if (target) target->GoToMainMenu();
  });
}

}  // namespace cloudhop
