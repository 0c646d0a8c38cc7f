/*
 * Builds the match-3 scene in code: the pictures and sounds are loaded once into a shared Art,
 * helper functions build the parts, and BuildMatch3Scene hangs them on canvases and hands them to
 * a MatchContainer on the board. The factories for effects and objective panels keep the shared
 * Art, so they can make copies after the build has ended. The container is added once its settings
 * are filled; the tutorial and the start button come after it because their clicks hold a handle
 * to it. Screens that appear later are built hidden.
 */
#include "games/match3/match3_scene.h"

#include <memory>
#include <string>

#include "games/match3/match3_container.h"
#include "games/match3/match3_decorations.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

// Sorting among the camera canvas's nested canvases; the top bar has a
// canvas of its own over the screen, so it stays above the opening too.
constexpr int kBlockerOrder = 10;
// Above the blocker and below the tutorial, so neither the blocker nor the level-complete screen
// covers the tutorial.
constexpr int kCelebrationOrder = 15;
constexpr int kEffectsOrder = 16;  // a root canvas over the screen
constexpr int kTutorialOrder = 20;
constexpr int kTopBarOrder = kIntroLayerOrder + 1;

// The board in reference units: its height (the width is five sixths of the
// screen's), its bottom edge below the middle of the screen, and the paper
// frame around it.
constexpr float kBoardHeight = 1000;
// With the height of 1000 the board runs from -540 to 460 around the middle of the screen, which
// puts the combo banner at 560.
constexpr float kBoardBottom = -540;
constexpr float kFrameMargin = 26;
constexpr float kComboAbove = 100;  // the banner's middle above the board's top edge
// Below the board: the objective panels in the middle, the start button at the left.
constexpr float kBelowBoard = 200;  // their middles above the bottom edge
constexpr float kPanelSize = 180, kPanelGap = 30;
constexpr float kStartButton = 170;
constexpr float kDemoBlock = 170;  // the tutorial's blocks

// Everything is held by shared pointers, so a copy of this struct shares the loaded assets. The
// positions in `blocks` follow kBlockSprites, and the code below picks pictures by number, so a
// change of order there changes the tutorial and the objective panels too.
struct Art : CommonPictures {
  std::shared_ptr<Texture> sky, checkLight, checkDark, beam, trophy;
  std::array<std::shared_ptr<Texture>, 17> blocks;
  engine::AudioClipPtr click, tick, pop, poof, balloon, coin, cheer, select;
  std::shared_ptr<const AnimationClip> tutorialDemo;
};

// Tutorial: the hand presses the last heart, drags it onto the leaf, and the
// three hearts in a row vanish with stars; then the row comes back.
std::shared_ptr<const AnimationClip> TutorialDemo() {
  // The row's places are 180 apart: -270, -90, 90 and 270. They must agree with where MakeTutorial
  // puts the blocks, because Block0 and Block1 have no position track and stay where they were
  // placed.
  constexpr float y = 60, x0 = -270, x2 = 90, x3 = 270;
  // `away` is also the hand's place in MakeTutorial, so the hand does not jump when the clip
  // starts. The other two stops lie a little right of and below the block's middle.
  const Vec3 away{420, -330, 0}, onLast{x3 + 18, y - 64, 0}, onLeaf{x2 + 18, y - 64, 0};
  // Each moving track ends on the value it began with, so the four seconds can repeat without a
  // jump. The track names are paths below the object that carries the Animation, and must match
  // the names MakeTutorial gives.
  auto c = std::make_shared<AnimationClip>("DragDemo", 4.0f, true);
  c->AddTrack(PropertyTrack::Position(
      "Hand", {{0, away}, {0.6f, onLast}, {0.75f, onLast}, {1.35f, onLeaf}, {1.6f, onLeaf}, {2.3f, away}, {4, away}},
      engine::Interpolation::Smooth));
  c->AddTrack(PropertyTrack::Scale("Hand", {{0, {1, 1, 1}},
                                            {0.6f, {1, 1, 1}},
                                            {0.72f, {0.85f, 0.85f, 1}},
                                            {1.4f, {0.85f, 0.85f, 1}},
                                            {1.55f, {1, 1, 1}},
                                            {4, {1, 1, 1}}}));
  // The heart travels from 0.75 to 1.35, exactly while the hand goes from onLast to onLeaf, so it
  // looks carried. It slides back between 2.8 and 2.9, when its scale is still 0, and so its
  // return is not seen.
  c->AddTrack(PropertyTrack::Position(
      "Row/Block3", {{0, {x3, y, 0}}, {0.75f, {x3, y, 0}}, {1.35f, {x2, y, 0}}, {2.8f, {x2, y, 0}}, {2.9f, {x3, y, 0}}},
      engine::Interpolation::Smooth));
  // The leaf makes the opposite trip over the same times, which shows the two blocks trading
  // places.
  c->AddTrack(PropertyTrack::Position(
      "Row/Block2", {{0, {x2, y, 0}}, {0.75f, {x2, y, 0}}, {1.35f, {x3, y, 0}}, {2.8f, {x3, y, 0}}, {2.9f, {x2, y, 0}}},
      engine::Interpolation::Smooth));
  // Block3 is the third heart: by 1.35 it stands at 90, beside Block0 at -270 and Block1 at -90.
  // The shrinking begins at 1.55, after the swap has ended.
  for (const char* hearts : {"Row/Block0", "Row/Block1", "Row/Block3"})
    c->AddTrack(PropertyTrack::Scale(hearts, {{0, {1, 1, 1}},
                                              {1.55f, {1, 1, 1}},
                                              {1.85f, {0, 0, 1}},
                                              {3.0f, {0, 0, 1}},
                                              {3.4f, {1, 1, 1}},
                                              {4, {1, 1, 1}}}));
  c->AddTrack(PropertyTrack::Scale("Row/Block2", {{0, {1, 1, 1}}, {4, {1, 1, 1}}}));
  // x0 + 180 is -90, the middle of the three hearts once they are in line.
  c->AddTrack(PropertyTrack::Position("Row/Stars", {{0, {x0 + 180, y, 0}}, {4, {x0 + 180, y, 0}}}));
  // The flash appears just after the hearts start to shrink and is gone well before they grow back
  // at 3.0.
  c->AddTrack(PropertyTrack::Active("Row/Stars", {{0, false}, {1.6f, true}, {2.1f, false}}));
  return c;
}

Art LoadArt() {
  Art a;
  // Fills only the inherited part of Art; the fields of its own are loaded one by one below.
  static_cast<CommonPictures&>(a) = LoadCommonPictures();
  a.sky = Texture::Load("match3/sky");
  a.checkLight = Texture::Load("match3/check_light");
  a.checkDark = Texture::Load("match3/check_dark");
  a.beam = Texture::Load("match3/beam");
  a.trophy = Texture::Load("celebration/trophy");
  // The loop runs over the array's own size, so kBlockSprites must have at least 17 entries.
  for (size_t i = 0; i < a.blocks.size(); ++i) a.blocks[i] = Texture::Load(match3::kBlockSprites[i]);
  a.click = engine::AudioClips::Load("sounds/click");
  a.tick = engine::AudioClips::Load("sounds/tick");
  a.pop = engine::AudioClips::Load("sounds/pop");
  a.poof = engine::AudioClips::Load("sounds/poof");
  a.balloon = engine::AudioClips::Load("sounds/balloon_pop");
  a.coin = engine::AudioClips::Load("sounds/coin");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.select = engine::AudioClips::Load("sounds/select");
  a.tutorialDemo = TutorialDemo();
  return a;
}

// ---- effect templates (each copy hides itself when its show is over) ----

GameObject* EffectCopy(GameObject* parent, const std::string& name, std::shared_ptr<Texture> picture, Color tint,
                       float seconds, Vec2 scaleFrom, Vec2 scaleTo, float rotation = 0, float spin = 0) {
  // Anchored to the middle of the parent's bottom edge, the point from which the board's cells are
  // measured. Callers that want the copy elsewhere change its anchors and size afterwards, as the
  // sky stars and the tutorial's flash do.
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
  // The stars are placed by fractions of the burst, so they grow with it whatever size it is
  // given. A middle of 0.15 with 0.09 on either side spans 0.06 to 0.24, or 18 percent of the
  // burst's side.
  for (Vec2 c : corners) {
    GameObject* star = Stretched("Star", o, c - Vec2{0.09f, 0.09f}, c + Vec2{0.09f, 0.09f});
    Picture(star, art.star);
  }
  return o;
}

// The factories capture the shared Art by value, so the pictures stay loaded for as long as the
// pool keeps the factories. The copies go under the parent the factory is called with, not under
// the pool's object.
void FillEffectPool(EffectPool& pool, GameObject* container, std::shared_ptr<const Art> art) {
  const Color flash = kSun, violet = Color::Hex(0xB48CFF), coral = kCoral;
  // Returns a factory for one kind of flash. Rows and columns share one picture, turned by 90
  // degrees for columns; it starts at 0.15 of its length and shoots out to the full length. The
  // name is kept as a bare pointer, so pass a string literal.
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
        // Without this the glow would hide itself after 0.6 s.
        glow->GetComponent<EffectShow>()->loop = true;  // the pool hides it
        return glow;
      },
      container,
      3,
      {}};
  // Unlike the row flashes, this beam has its full length from the start and only thickens, from
  // 0.3 to 1. It is made lying flat.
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

  // Negative insets push the frame 26 units out on each side, so a board of 900 by 1000 gets a
  // frame of 952 by 1052. It takes no touches, which leaves them to the board's clear image.
  GameObject* frame = Stretched("Frame", board);
  Rt(frame).Stretch({-kFrameMargin, -kFrameMargin}, {-kFrameMargin, -kFrameMargin});
  Sliced(frame, art.panel, 80, 0.5f)->raycastTarget = false;
  return board;
}

// Hangs from the middle of the board's top edge. No size is set here: the rectangle goes to the
// container as patternRect. The layout group stretches the strips to share that rectangle evenly.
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
  // Makes a strip without a picture; the two check textures are given to the manager, not to the
  // strip. Strips ignore touches so that drags reach the board.
  manager->_checkedLinePrefab = [](GameObject* parent) {
    GameObject* strip = Ui("Strip", parent);
    strip->AddComponent<Image>()->raycastTarget = false;
    return strip;
  };
  return pattern;
}

GameObject* MakeScore(GameObject* canvas, const Art& art, engine::Text** label) {
  // The vertical offset puts the pill's middle level with the middle of a top bar button.
  GameObject* pill = Placed("Score", canvas, {0.5f, 1}, {0, -(kTopBarMargin + kTopBarButton / 2)}, {440, 150});
  Sliced(pill, art.panel, 80, 0.6f)->raycastTarget = false;
  GameObject* star = Placed("Star", pill, {0, 0.5f}, {75, 0}, {100, 100});
  Picture(star, art.star);
  // The star is centred at 75 and 100 wide, so it ends at 125; the left inset of 130 keeps the
  // digits clear of it.
  GameObject* text = Stretched("ScoreLabel", pill, {0, 0}, {1, 1}, {130, 0}, {30, 0});
  *label = Label(text, "0", 84, kInk);
  return pill;
}

engine::Text* MakeComboBanner(GameObject* canvas) {
  GameObject* o = Placed("Combo", canvas, kCentre, {0, kBoardBottom + kBoardHeight + kComboAbove}, {800, 130});
  engine::Text* label = Label(o, "", 96, kCoral);
  // The banner stays active but unseen, with no text and zero alpha, until the container, which is
  // given this label, has a combo to show.
  label->color.a = 0;
  return label;
}

// Each time the level-complete screen shows: a cheer and the confetti (on
// the screen-space effects canvas, where particles draw), gone with it.
class LevelCompleteShow : public engine::Behaviour {
 public:
  engine::AudioClipPtr cheer;
  Handle<GameObject> confetti;

 protected:
  void OnEnable() override {
    // Both the manager and the clip may be absent, in which case the screen shows without a cheer.
    if (AudioManager* audio = AudioManager::Instance(); audio && cheer) audio->PlaySound(cheer, 1, true);
    if (confetti) confetti->SetActive(true);
  }
  void OnDisable() override {
    // The confetti hangs under a different canvas, so hiding this screen does not hide it; it has
    // to be switched off here.
    if (confetti) confetti->SetActive(false);
  }
};

// A touch on the sky, off the board, pops a star where it lands.
class SkyTouch : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  std::vector<Handle<GameObject>> stars;  // hidden copies with an EffectShow, reused in turn

  void OnPointerDown(const engine::PointerEventData& e) override {
    if (stars.empty()) return;
    // Takes the copies in a circle: with six of them, the seventh touch uses the first again. The
    // counter moves on even when a copy is gone, so the next touch tries another one.
    GameObject* star = stars[next_++ % stars.size()].get();
    if (!star) return;
    star->SetActive(false);  // a copy still showing starts again
    // Moved while hidden, so the star is never seen at the place of the previous touch.
    star->transform().SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
    star->SetActive(true);
  }

 private:
  size_t next_ = 0;
};

// The sky was drawn without taking touches, so that is switched on here. The layer for the stars
// is made before the play area, which puts them behind the board.
void AnswerSkyTouches(GameObject* canvas, Image* sky, const Art& art) {
  sky->raycastTarget = true;
  GameObject* layer = Stretched("SkyStars", canvas);
  auto* touch = sky->gameObject().AddComponent<SkyTouch>();
  for (int i = 0; i < 6; ++i) {
    GameObject* star =
        EffectCopy(layer, "TouchStar", art.star, Color::White(), 0.5f, {0.4f, 0.4f}, {1.1f, 1.1f}, 0, 200);
    // Replaces the bottom anchor and the size of 100 that EffectCopy sets for use on the board.
    Rt(star).SetAnchors(kCentre, kCentre);
    Rt(star).SetSizeDelta({110, 110});
    star->SetActive(false);
    touch->stars.emplace_back(star);
  }
}

// White sparkles that twinkle over the sky, behind the board.
void MakeStarfield(GameObject* canvas, const Art& art) {
  GameObject* field = Stretched("Starfield", canvas);
  // The settings below must be in place before StarGenerator::Start runs, since it reads them once
  // to scatter the stars.
  auto* stars = field->AddComponent<StarGenerator>();
  stars->poolSize = 26;
  stars->minimumSize = 0.35f;
  stars->maximumSize = 0.8f;
  stars->starChangeDuration = 1.6f;
  stars->starPrefab = [texture = art.starWhite](GameObject* parent) {
    GameObject* star = Placed("Star", parent, kCentre, {0, 0}, {60, 60});
    // The picture must sit on the star itself, because StarGenerator looks for an image there. The
    // alpha of 0.8 does not last: Start replaces it with a random one.
    Picture(star, texture, Color(1, 1, 1, 0.8f));
    return star;
  };
}

// One objective: a paper disc, the circle that fills in the colour's tint,
// and the block's picture on top.
GameObject* MakeObjectivePanel(GameObject* zone, const Art& art) {
  static constexpr Color kTints[] = {Color::Hex(0xFF4D4D), Color::Hex(0x3CCB5A), Color::Hex(0x3D8BFF),
                                     Color::Hex(0xFFC83D)};
  GameObject* o = Ui("Objective", zone);
  Rt(o).SetSizeDelta({kPanelSize, kPanelSize});
  Picture(Stretched("Disc", o), art.dot, kPaper, false);
  // The circle's track, then the part filled so far over it.
  Picture(Stretched("Track", o, {0, 0}, {1, 1}, {8, 8}, {8, 8}), art.dot, Color(kInk.r, kInk.g, kInk.b, 0.12f), false);
  Image* fill = Picture(Stretched("Fill", o, {0, 0}, {1, 1}, {8, 8}, {8, 8}), art.dot, kSun, false);
  fill->type = engine::ImageType::Filled;
  // The ring starts empty; the panel receives this image as circleFillImage and can raise the
  // amount as blocks are cleared.
  fill->fill.amount = 0;
  // The inner disc covers the middle of the fill, leaving a ring. The fill is inset by 8 and this
  // disc by 36, so the ring is 28 units wide.
  GameObject* inner = Stretched("Inner", o, {0, 0}, {1, 1}, {36, 36}, {36, 36});
  Picture(inner, art.dot, kPaper, false);
  // Block 1 is only the first picture; the panel gets this image together with the list of
  // pictures to choose from. Its square is 180 - 72 - 24 = 84 units wide.
  Image* icon = Picture(Stretched("Icon", inner, {0, 0}, {1, 1}, {12, 12}, {12, 12}), art.blocks[1]);
  auto* panel = o->AddComponent<ObjectivePanel>();
  // The order of this list matters, as the panel has nothing else to tell the pictures apart. The
  // last four are four places apart in `blocks`; 1 and 5 are the heart and the leaf of the
  // tutorial.
  panel->objectiveTypeSp = {art.star, art.blocks[0], art.blocks[1], art.blocks[5], art.blocks[9], art.blocks[13]};
  panel->icono = icon;
  panel->circleFillImage = fill;
  panel->colourTints = {kTints[0], kTints[1], kTints[2], kTints[3]};
  return o;
}

GameObject* MakeObjectiveZone(GameObject* canvas) {
  // Wide enough for three panels and two gaps, 3 * 180 + 2 * 30 = 600, which fits the default
  // limit of three objectives in a level.
  GameObject* zone =
      Placed("Objectives", canvas, {0.5f, 0}, {0, kBelowBoard}, {3 * kPanelSize + 2 * kPanelGap, kPanelSize});
  auto* row = zone->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = kPanelGap;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  // The group only places the panels and leaves them the size set in MakeObjectivePanel. With one
  // or two panels, the centred alignment keeps them in the middle.
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  return zone;
}

// The start button: a fresh board, shown until it is pressed once.
GameObject* MakeStartButton(GameObject* canvas, const Art& art, Handle<MatchContainer> container) {
  // The button's left edge lies on the top bar's margin, and its middle is level with the
  // objective panels.
  GameObject* o = Placed("StartButton", canvas, {0, 0}, {kTopBarMargin + kStartButton / 2, kBelowBoard},
                         {kStartButton, kStartButton});
  engine::Button* button = RoundButton(o, art.ok);
  Label(Stretched("Text", o), "", 60, kInk);  // fades with the button
  // The click holds handles to the container and to the button's own rectangle, so a press after
  // either has gone does nothing. The rectangle is passed on so the reset knows which button was
  // pressed.
  Handle<RectTransform> rect = &Rt(o);
  button->onClick.Add([container, rect] {
    if (container && rect) container->TEST_ContainerReset(rect.get());
  });
  return o;
}

// Covers the screen on a canvas of its own above the board. It starts hidden and is handed to the
// container through the settings.
GameObject* MakeBlocker(GameObject* canvas) {
  GameObject* layer = Stretched("Blocker", canvas);
  AddNestedCanvas(layer, kBlockerOrder);
  engine::CreateBlocker(layer);
  layer->SetActive(false);
  return layer;
}

// The level-complete screen: the trophy bobs over a pulsing glow while confetti falls.
engine::CanvasGroup* MakeLevelComplete(GameObject* canvas, GameObject* effects, const Art& art) {
  GameObject* o = Stretched("LevelComplete", canvas);
  AddNestedCanvas(o, kCelebrationOrder);
  // Starts fully transparent. The group is returned, and not the object, because the container
  // fades the screen through it.
  auto* group = o->AddComponent<engine::CanvasGroup>(0.0f, false, false);
  Picture(Stretched("Dim", o), nullptr, Color(kInk.r, kInk.g, kInk.b, 0.6f), false);
  GameObject* glow = Placed("Glow", o, kCentre, {0, 120}, {1000, 1000});
  auto* pulse = glow->AddComponent<PingpongAlpha>();
  Picture(glow, art.shine, Color(1, 1, 1, 0.9f));
  // The swing writes the alpha outright, so the 0.9 given to the picture lasts only until the
  // first leg begins at 0.95.
  pulse->from = 0.95f;
  pulse->to = 0.45f;
  pulse->duration = 0.8f;
  GameObject* trophy = Placed("Trophy", o, kCentre, {0, 120}, {560, 560});
  Picture(trophy, art.trophy);
  auto* bob = trophy->AddComponent<PingpongPosition>();
  // The swing covers 50 units and starts at 100, overriding the placement at 120. A full bob takes
  // 1.4 s and a full pulse of the glow 1.6 s, so the two come back into step only every 11.2 s.
  bob->from = {0, 100};
  bob->to = {0, 150};
  bob->duration = 0.7f;
  // The stars stand at x -260, 0 and 260, the middle one 40 lower, and pop in one after another at
  // 0.3, 0.5 and 0.7 s.
  for (int i = 0; i < 3; ++i) {
    GameObject* star =
        Placed("Star" + std::to_string(i), o, kCentre, {float(i - 1) * 260, -330 - (i == 1 ? 40.0f : 0)}, {220, 220});
    Picture(star, art.star);
    PicturePop(star->transform(), {.delay = 0.3f + 0.2f * float(i), .sways = 6});
  }
  // Confetti bursts out from behind the trophy and keeps coming for a while.
  GameObject* confetti = Placed("Confetti", effects, kCentre, {0, 120}, {10, 10});
  // After the burst of 10, a rate of 6 a second over 2.5 s adds about 15 more pieces. None lives
  // beyond 3.2 s, so the last are gone by about 5.7 s.
  AddParticles(confetti, "Pieces",
               {.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                .burst = 10,
                .burstAt = 0.35f,
                .rate = 6,
                .duration = 2.5f,
                .lifetime = {2.2f, 3.2f},
                .speed = {250, 650},
                .size = {30, 56},
                .gravity = 300,
                .shape = engine::EmitterShape::Circle,
                .radius = 90,
                .playOnEnable = true},
               kEffectsOrder);
  // Playing starts on enabling, so the confetti must stay off until LevelCompleteShow switches it
  // on.
  confetti->SetActive(false);
  auto* show = o->AddComponent<LevelCompleteShow>();
  show->cheer = art.cheer;
  show->confetti = confetti;
  o->SetActive(false);
  return group;
}

GameObject* MakeTutorial(GameObject* canvas, const Art& art, Handle<MatchContainer> container) {
  auto [layer, panel, show] =
      MakeDimmedPanel(canvas, "Tutorial", kTutorialOrder, art.panel, 80, 1, {0, 40}, {920, 900});
  GameObject* demo = Placed("Demo", panel, kCentre, {0, 110}, {800, 520});
  GameObject* row = Placed("Row", demo, kCentre, {0, 0}, {800, 300});
  const int pictures[] = {1, 1, 5, 1};  // heart, heart, leaf, heart
  // Gives x of -270, -90, 90 and 270 at y 60, the places TutorialDemo counts on. The names Block0
  // to Block3 are also the ones its tracks look for.
  for (int i = 0; i < 4; ++i) {
    GameObject* block =
        Placed("Block" + std::to_string(i), row, kCentre, {-270 + 180.0f * float(i), 60}, {kDemoBlock, kDemoBlock});
    Picture(block, art.blocks[size_t(pictures[i])]);
  }
  // A flash of light where the three hearts meet (a picture: particles draw on screen-space canvases only).
  GameObject* stars = EffectCopy(row, "Stars", art.shine, kSun, 0.55f, {0.3f, 0.3f}, {1.3f, 1.3f}, 0, 120);
  Rt(stars).SetAnchors(kCentre, kCentre);
  Rt(stars).SetSizeDelta({420, 420});
  // Over the middle heart, at the same place as the clip's Row/Stars track.
  Rt(stars).SetAnchoredPosition({-90, 60});
  stars->SetActive(false);
  // Made after the row, so the hand is drawn over the blocks it drags.
  Picture(Placed("Hand", demo, kCentre, {420, -330}, {200, 200}), art.hand);
  // The Animation sits on Demo because the track paths, such as Row/Block3, start from there.
  demo->AddComponent<engine::Animation>(engine::AnimationSettings{.clips = {art.tutorialDemo}});

  GameObject* ok = Placed("OkButton", panel, {0.5f, 0}, {0, 140}, {190, 190});
  RoundButton(ok, art.ok)->onClick.Add([container] {
    if (container) container->CloseTutorial();
  });
  layer->SetActive(false);
  return layer;
}

}  // namespace

// Sets up the systems first, then the canvas from back to front, then the container and what
// depends on it. Siblings made later are drawn over earlier ones, so moving a call can hide a part
// behind another.
void BuildMatch3Scene(engine::Engine& e, const MinigameRow& row, const Match3SceneOptions& options) {
  EnsureSceneSystems(e);
  engine::EffectsSystem::For(e);  // draws the particles
  engine::BuildScope build(e);
  // Shared and constant, since several factories keep it after this function has returned.
  auto art = std::make_shared<const Art>(LoadArt());

  engine::Camera* camera = SceneCamera(e, kSky);
  GameObject* canvas = &RootCanvas(e, "Canvas", 0, camera)->gameObject();
  Image* sky = Picture(Stretched("Background", canvas), art->sky, Color::White(), false);
  MakeStarfield(canvas, *art);
  AnswerSkyTouches(canvas, sky, *art);

  GameObject* area = Stretched("PlayArea", canvas);
  GameObject* board = MakeBoard(area, *art);
  GameObject* pattern = MakePattern(board, *art);
  GameObject* blocks = Stretched("Blocks", board);
  blocks->AddComponent<engine::RectMask2D>();  // new blocks wait hidden above the top row
  // A sibling of Blocks and not a child, so flashes that reach past the board are not cut off by
  // the mask. Being made last, it lies over the blocks.
  GameObject* effects = Stretched("Effects", board);

  engine::Text* score = nullptr;
  MakeScore(canvas, *art, &score);
  engine::Text* combo = MakeComboBanner(canvas);
  GameObject* objectives = MakeObjectiveZone(canvas);

  GameObject* poolObject = e.CreateObject("EffectPool");
  auto* pool = poolObject->AddComponent<EffectPool>();
  // The pool's object stands outside the canvas, so its effects need a container on the board to
  // be drawn in place.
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
  s.zonaObjetivos = objectives;
  // Runs when the container wants a panel, with the zone passed as the parent. Capturing `art`
  // keeps the pictures alive until then.
  s.objetivoPF = [art](GameObject* zone) { return MakeObjectivePanel(zone, *art); };
  // Made without a camera, unlike the main canvas, because particles draw only on screen-space
  // canvases.
  GameObject* effectsCanvas = &RootCanvas(e, "Effects", kEffectsOrder)->gameObject();
  s._celebrationCanvasGroup = MakeLevelComplete(canvas, effectsCanvas, *art);
  s.blocker = MakeBlocker(canvas);
  s.buttonSound = art->select;
  // The settings are passed to the constructor, so the labels, pool, blocker and level-complete
  // group must exist by now.
  auto* container = board->AddComponent<MatchContainer>(s);
  Handle<MatchContainer> target = container;
  // The tutorial cannot be part of the settings: its OK button needs the container, so it is built
  // afterwards and handed back.
  container->SetTutorial(MakeTutorial(canvas, *art, target));
  MakeStartButton(canvas, *art, target);

  GameObject* topBar = &RootCanvas(e, "TopBarCanvas", kTopBarOrder)->gameObject();
  // Both buttons go through the handle, so a press does nothing once the container is gone.
  AddTopBar(
      TopBarLayer(topBar, kTopBarOrder),
      [target] {
        if (target) target->GoToMainMenu();
      },
      [target] {
        if (target) target->OpenTutorial();
      });
  // Built last, over the finished scene, and below the top bar, whose order is one higher.
  if (options.playIntro) BuildIntro(e, DefaultIntro());
}

}  // namespace cloudhop
