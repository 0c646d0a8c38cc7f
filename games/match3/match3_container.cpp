/*
 * Steps the match-3 rules once a frame and mirrors their state into scene objects. Update advances
 * the board, plays the events it reports, redraws the blocks from their data and then checks the
 * level's course. Input runs the other way: a touched object is mapped back to its block through
 * blockOf_, and one finger's drag is passed to the board. Start creates the board before the
 * routine that calls LoadGame, and LoadGame replaces views_, blockOf_ and pressed_ together
 * because all three hold pointers to the board's blocks. Effects come from prefilled pools where
 * an inactive copy is free.
 */
#include "games/match3/match3_container.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/tween/ease.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"
#include "services/behaviours/scene_kit.h"
#include "services/minigame/minigame_link.h"

namespace cloudhop {

using engine::GameObject;
using engine::Vec2;
using match3::BoardEvent;

namespace {

engine::Ease EngineEase(match3::Ease e) {
  switch (e) {
    case match3::Ease::Linear:
      return engine::Ease::Linear;
    case match3::Ease::OutSine:
      return engine::Ease::OutSine;
    case match3::Ease::InOutSine:
      return engine::Ease::InOutSine;
    case match3::Ease::OutBounce:
      return engine::Ease::OutBounce;
    case match3::Ease::OutBack:
      return engine::Ease::OutBack;
  }
  // Reached only by a value outside the cases above, which then moves linearly.
  return engine::Ease::Linear;
}

constexpr float kPressedScale = 1.12f;

// Evaluates a motion at the given board time instead of running a tween, so the result depends
// only on the motion's data and the clock. From 0 to 100 with an eased progress of 0.25 gives 25;
// OutBack can briefly carry the value past `to`.
template <class T>
T Eased(const match3::Motion<T>& m, double now) {
  return m.from + (m.to - m.from) * engine::EaseValue(EngineEase(m.ease), m.Progress(now));
}

void SetAlpha(GameObject& o, float a) {
  for (auto* image : o.GetComponentsInChildren<engine::Image>()) image->color.a = a;
}

}  // namespace

// ---------------------------------------------------------------- sounds

void SoundController::PlayOne(const std::vector<engine::AudioClipPtr>& clips) {
  // The flag is static, so it silences every controller at once. The empty check keeps the random
  // index below from being drawn for a list with no clips.
  if (endgameStarted || clips.empty()) return;
  AudioManager* audio = AudioManager::Instance();
  if (!audio) return;
  const int i = gameObject().engine().random().Range(0, static_cast<int>(clips.size()));
  audio->PlaySound(clips[size_t(i)], 1, true);
}

// ---------------------------------------------------------------- effects

void EffectShow::OnEnable() {
  shownFor_ = 0;
  // The rotation found at activation is the base that the spin is added to. Update restores it
  // when a one-shot ends, or a reused copy would start where its last spin stopped.
  baseRotation_ = transform().localRotation();
  Apply();
}

void EffectShow::Update() {
  shownFor_ += engine::Time::deltaTime();
  // A one-shot ends by deactivating its own object, and that alone makes the copy free for
  // EffectPool::Use again.
  if (!loop && shownFor_ >= seconds) {
    if (spin != 0) transform().SetLocalRotation(baseRotation_);
    gameObject().SetActive(false);
    return;
  }
  Apply();
}

void EffectShow::Apply() {
  // Progress from 0 to 1: a loop wraps, a one-shot stays at 1. With seconds at 0.4, a show 0.5 s
  // old gives 0.25 in a loop and 1 in a one-shot. seconds is the divisor, so it must be above
  // zero.
  const float k = loop ? std::fmod(shownFor_, seconds) / seconds : std::min(shownFor_ / seconds, 1.0f);
  const float grow = engine::EaseValue(engine::Ease::OutCubic, k);
  const Vec2 s = scaleFrom + (scaleTo - scaleFrom) * grow;
  transform().SetLocalScale({s.x, s.y, 1});
  // The angle follows the total time rather than k, so a looping show keeps turning without a jump
  // when k wraps.
  if (spin != 0) transform().SetLocalRotation(baseRotation_ + spin * shownFor_);
  // Full strength for the first half, then it fades away (a loop pulses instead).
  const float alpha = loop ? 0.75f + 0.25f * std::cos(k * 6.2831853f) : (k < 0.5f ? 1 : 1 - (k - 0.5f) * 2);
  // A one-shot at k 0.75 has alpha 0.5. A loop swings from 1 at k 0 down to 0.5 at k 0.5 and is
  // back at 1 for the wrap.
  SetAlpha(gameObject(), alpha);
}

// Fills one pool once; a repeated call finds the copies and returns. A kind without a factory or
// container stays empty, so Use returns nullptr for it. Copies are deactivated before they are
// stored because Use takes an active one as busy.
void EffectPool::ItemInit(Kind kind) {
  Kind_& k = kinds[kind];
  if (!k.copies.empty() || !k.make || !k.container) return;
  for (int i = 0; i < k.size; ++i) {
    GameObject* copy = k.make(k.container);
    copy->SetActive(false);
    k.copies.emplace_back(copy);
  }
}

void EffectPool::Start() {
  for (int kind = 0; kind < kKinds; ++kind) ItemInit(static_cast<Kind>(kind));
}

GameObject* EffectPool::Use(Kind kind, Vec2 at) {
  for (auto& copy : kinds[kind].copies) {
    if (!copy || copy->activeSelf()) continue;
    // Moved while still hidden, so the copy does not show at the place of its last use.
    kit::Rt(copy.get()).SetAnchoredPosition(at);
    copy->SetActive(true);
    return copy.get();
  }
  return nullptr;  // every copy is busy: the destruction goes on without it
}

GameObject* EffectPool::UseItemUltimate(Vec2 at, float activeTime) {
  GameObject* copy = Use(Ultimate, at);
  // Queued only when a copy was free; Update counts the time down and hides the copy.
  if (copy) timed_.push_back({copy, activeTime});
  return copy;
}

// Stretches one copy between two points by centring it on their midpoint and turning it along the
// line. From (0, 0) to (300, 400) the centre is (150, 200), the length 500 and the angle about 53
// degrees.
GameObject* EffectPool::UseItemUltimateLine(Vec2 from, Vec2 to, float thickness) {
  const Vec2 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  GameObject* line = Use(UltimateLine, (from + to) * 0.5f);
  if (!line) return nullptr;
  // The length never drops below the thickness, so two equal points still give a square.
  kit::Rt(line).SetSizeDelta({std::max(length, thickness), thickness});
  line->transform().SetLocalRotation(std::atan2(d.y, d.x) * 57.29578f);
  return line;
}

void EffectPool::Update() {
  const float dt = engine::Time::deltaTime();
  for (auto& t : timed_) {
    t.hideIn -= dt;
    if (t.hideIn <= 0 && t.copy) t.copy->SetActive(false);
  }
  // Uses the same test as the hiding above, so a countdown goes in the frame it expires and cannot
  // hide the copy again after its next use.
  std::erase_if(timed_, [](const Timed& t) { return t.hideIn <= 0 || !t.copy; });
}

int EffectPool::Shown(Kind kind) const {
  int n = 0;
  for (const auto& copy : kinds[kind].copies)
    if (copy && copy->activeSelf()) ++n;
  return n;
}

// ---------------------------------------------------------------- strips

void CheckedPatternManager::SetPatternSize(int x, int y) {
  for (auto& line : _linesList)
    if (line) engine::Destroy(&line->gameObject());
  _linesList.clear();
  // Checked after the old strips are gone, so a zero size simply clears the pattern. It also keeps
  // y from being zero in the division below.
  if (!_checkedLinePrefab || x <= 0 || y <= 0) return;
  const float rowHeight = kit::Rt(&gameObject()).rect().height / float(y);
  for (int i = 0; i < x; ++i) {
    GameObject* strip = _checkedLinePrefab(&gameObject());
    auto* image = strip->GetComponent<engine::Image>();
    if (!image) continue;
    image->type = engine::ImageType::Tiled;
    image->SetTexture(_useFirstSprite ? _checkSprite_1 : _checkSprite_2);
    // One repeat of the picture is two rows.
    const float pixels = image->nativeSize().y;
    // A picture 128 pixels high over rows of 100 units gets 128 / 200 = 0.64, and 128 / 0.64 spans
    // the 200 units of two rows.
    if (pixels > 0 && rowHeight > 0) image->pixelsPerUnitMultiplier = pixels / (2 * rowHeight);
    _linesList.emplace_back(image);
    _useFirstSprite = !_useFirstSprite;
  }
}

// ---------------------------------------------------------------- the board

MatchContainer::MatchContainer(MatchContainerSettings settings) : s_(std::move(settings)) {}

MatchContainer::~MatchContainer() = default;

void MatchContainer::Start() {
  board_ = std::make_unique<match3::MatchBoard>(s_.board, gameObject().engine().random());
  const float screenWidth = engine::UiScreenSize().x;
  // Scales screen widths to 1080 units: a screen 540 wide gives a factor of 2. An unknown width of
  // 0 gives 1 instead of a division by zero.
  board_->SetScreenScaleFactor(screenWidth > 0 ? 1080 / screenWidth : 1);
  // A stored level from a damaged store stays within what the level arithmetic can count.
  board_->lvlnum = std::clamp(M3_StaticInfo::LoadLvlNum(), 0, kMaxStoredLevel);
  gameObject().AddComponent<minigame::BackKey>([this] { GoToMainMenu(); });
  // Being static, the flag outlives this object. Left set by a visit that ended during a level's
  // end, it would mute the sounds and stop UpdateCourse from completing a level.
  SoundController::endgameStarted = false;
  if (s_.comboLabel) {
    s_.comboLabel->color.a = 0;
    s_.comboLabel->text = "";
  }
  StartRoutine(StartGameRoutine());
}

void MatchContainer::LoadGame(bool firstTimeLoading) {
  // The board's width follows its parent's: the canvas must have its screen's size first.
  if (auto* canvas = gameObject().GetComponentInParent<engine::Canvas>(); canvas && canvas->rootCanvas())
    canvas->rootCanvas()->FitToScreen(engine::UiScreenSize());
  GameObject* parent = gameObject().parent();
  const float parentWidth = parent ? kit::Rt(parent).rect().width : 1080;
  for (View& v : views_)
    if (v.object) engine::Destroy(v.object.get());
  views_.clear();
  blockOf_.clear();
  pressed_.clear();
  // No finger owns a drag on the new board, so the next OnBeginDrag can claim it.
  dragPointer_ = -1;
  BuildObjectives();
  board_->LoadGame(firstTimeLoading, parentWidth, s_.boardHeight);
  const match3::Layout& l = board_->layout();
  // The layout is read only after the board has loaded, since loading works it out from the
  // parent's width and the board height. The strips and the block views below use the same layout.
  kit::Rt(&gameObject()).SetSizeDelta({l.width, l.height});
  if (s_.patternRect) {
    // The strips cover the cells exactly, from the top edge down.
    s_.patternRect->SetSizeDelta({l.width, l.blockBeta.y * float(l.rows)});
    s_.patternRect->SetAnchoredPosition({0, 0});
  }
  BuildViews();
  if (CheckedPatternManager::Instance) CheckedPatternManager::Instance->SetPatternSize(l.columnSize, l.rows);
}

void MatchContainer::BuildViews() {
  GameObject* parent = s_.blocksParent ? s_.blocksParent.get() : &gameObject();
  const match3::Layout& l = board_->layout();
  for (int r = 0; r < board_->currentRowSize(); ++r)
    for (int c = 0; c < board_->columnSize(); ++c) {
      match3::Block* b = board_->At(r, c);
      GameObject* o = kit::Ui(std::to_string(r) + " " + std::to_string(c), parent);
      o->SetTag("Block");
      engine::RectTransform& rt = kit::Rt(o);
      // With the anchors at one point of the parent and the pivot in the block's middle, a board
      // position is the offset of the block's centre from that point.
      rt.SetAnchors({0.5f, 0}, {0.5f, 0});
      rt.SetPivot({0.5f, 0.5f});
      rt.SetSizeDelta({float(l.blockSize), float(l.blockSize)});
      // A placeholder; the DrawBlocks call at the end of this method puts the block in its real
      // place.
      rt.SetAnchoredPosition({-600, -600});
      auto* image = o->AddComponent<engine::Image>();
      image->preserveAspect = true;
      // A view is tied to a block, not to a cell, so the object follows its block through swaps
      // and falls, and its name tells only the starting cell. sprite starts at -1, which makes the
      // first DrawBlocks set the texture.
      views_.push_back({b, o, image});
      blockOf_[o] = b;
    }
  DrawBlocks();
}

// Asks the board which block is at the cell now, then searches the views for that block. The
// object's name cannot be used for this, as blocks change cells.
GameObject* MatchContainer::BlockObject(int row, int column) const {
  const match3::Block* b = board_ ? board_->At(row, column) : nullptr;
  for (const View& v : views_)
    if (v.block == b && b) return v.object.get();
  return nullptr;
}

void MatchContainer::Update() {
  if (!board_) return;
  // The order matters: events are taken after the step that raised them, and drawing comes last so
  // that the frame shows the state after the step.
  board_->Step(engine::Time::deltaTime());
  for (const BoardEvent& e : board_->TakeEvents()) Play(e);
  DrawBlocks();
  if (board_->GameStarted()) UpdateCourse();
}

void MatchContainer::DrawBlocks() {
  const double now = board_->now();
  for (View& v : views_) {
    if (!v.object) continue;
    const match3::Block& b = *v.block;
    const Vec2 p = Eased(b.position, now);
    // An empty block is forced to scale 0 whatever its last motion says, which also disables its
    // image below.
    float scale = b.state() == match3::Block::State::Empty ? 0 : Eased(b.scale, now);
    if (b.state() == match3::Block::State::Idle && Pressed(&b)) scale *= kPressedScale;
    kit::Rt(v.object.get()).SetAnchoredPosition(p);
    v.object->transform().SetLocalScale({scale, scale, 1});
    v.image->SetEnabled(b.shown && scale > 0);
    // A block being destroyed or falling takes no new drag.
    v.image->raycastTarget = b.state() == match3::Block::State::Idle;
    if (v.sprite != b.sprite()) {
      v.sprite = b.sprite();
      v.image->SetTexture(s_.blockSprites[size_t(v.sprite)]);
    }
  }
}

void MatchContainer::Play(const BoardEvent& e) {
  SoundController* sound = s_.soundController.get();
  switch (e.kind) {
    case BoardEvent::Kind::BeepDown:
      if (sound) sound->PlayBeepDown();
      break;
    case BoardEvent::Kind::Crack:
      if (sound) sound->PlayCrack();
      break;
    case BoardEvent::Kind::Beep:
      if (sound) sound->PlayBeep();
      break;
    case BoardEvent::Kind::Dribble:
      if (sound) sound->PlayDribble();
      break;
    case BoardEvent::Kind::Combo:
      SetComboBanner(e.value);
      break;
    case BoardEvent::Kind::SwapEnd:
      // A negative value is an undone swap, None is a swap that made a plain line, and any other
      // combine type is a combination.
      if (e.value < 0)
        ++undoneSwaps_;
      else if (e.value == static_cast<int>(match3::ItemCombineType::None))
        ++lineSwaps_;
      else
        ++combinationSwaps_;
      break;
    case BoardEvent::Kind::Destroy:
      break;
    default:
      ShowEffect(e);
  }
}

void MatchContainer::ShowEffect(const BoardEvent& e) {
  EffectPool* pool = s_.effectPool.get();
  if (!pool) return;
  const match3::Layout& l = board_->layout();
  const float block = float(l.blockSize);
  // Use returns nullptr when all copies of a kind are busy; the effect is then skipped.
  auto fit = [](GameObject* copy, Vec2 size) {
    if (copy) kit::Rt(copy).SetSizeDelta(size);
  };
  // Line flashes reach a little past the board's edges; vertical ones are turned a quarter.
  const float across = l.width + block, down = l.height + block;
  switch (e.kind) {
    case BoardEvent::Kind::EffectHorizontal:
      // With blocks of 100 on a board 800 wide, the flash is 900 by 130.
      fit(pool->UseItemHorizontal(l.IndexRowToPosition(e.at.row)), {across, block * 1.3f});
      break;
    case BoardEvent::Kind::EffectHorizontal3:
      fit(pool->UseItemHorizontal3(l.IndexRowToPosition(e.at.row)), {across, block * 3.4f});
      break;
    case BoardEvent::Kind::EffectVertical:
      fit(pool->UseItemVertical(l.IndexColumnToPosition(e.at.column)), {down, block * 1.3f});
      break;
    case BoardEvent::Kind::EffectVertical3:
      fit(pool->UseItemVertical3(l.IndexColumnToPosition(e.at.column)), {down, block * 3.4f});
      break;
    case BoardEvent::Kind::EffectBox:
      fit(pool->UseItemBox(Cell(e.at)), {block * 3.6f, block * 3.6f});
      break;
    case BoardEvent::Kind::EffectBoxAndBox:
      fit(pool->UseItemBoxAndBox(Cell(e.at)), {block * 6, block * 6});
      break;
    case BoardEvent::Kind::EffectUltimate:
      fit(pool->UseItemUltimate(Cell(e.at), e.activeTime), {block * 2.4f, block * 2.4f});
      break;
    case BoardEvent::Kind::EffectUltimateLine:
      pool->UseItemUltimateLine(Cell(e.at), Cell(e.to), block * 0.3f);
      break;
    default:
      break;
  }
}

// The banner grows in with each step of the combo and fades when it ends.
void MatchContainer::SetComboBanner(int combo) {
  engine::Text* label = s_.comboLabel.get();
  if (!label) return;
  GameObject& o = label->gameObject();
  // Tweens still running on the label are ended first, or an old fade-out would write alpha
  // against the new fade-in.
  engine::tweens::Kill(o);
  // The tweens can outlive the label, so they hold a handle and test it on each read and write.
  engine::Handle<engine::Text> text = label;
  auto get = [text] { return text ? text->color.a : 0.0f; };
  auto set = [text](float a) {
    if (text) text->color.a = a;
  };
  // The text is left alone here, so the last combo number stays readable while it fades.
  if (combo == 0) {
    engine::tweens::Float(o, get, set, 0, 0.3f).SetEase(engine::Ease::InOutSine);
    return;
  }
  label->text = "COMBO " + std::to_string(combo) + "!";
  label->color.a = 0;
  engine::tweens::Float(o, get, set, 1, 0.3f).SetEase(engine::Ease::OutExpo);
  o.transform().SetLocalScale({1.4f, 1.4f, 1});
  engine::tweens::Scale(o.transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutExpo);
}

// ---------------------------------------------------------------- input

void MatchContainer::OnPointerDown(const engine::PointerEventData& e) {
  auto found = blockOf_.find(e.pointerPressRaycast.object);
  // Every finger is recorded here, unlike drags, which follow one at a time. Touches on objects
  // that are not blocks are not in the map and leave no entry.
  if (found != blockOf_.end()) pressed_[e.pointerId] = found->second;
}

void MatchContainer::OnPointerUp(const engine::PointerEventData& e) { pressed_.erase(e.pointerId); }

// Compares blocks, not fingers: a block held by two fingers stays lifted until both are gone.
bool MatchContainer::Pressed(const match3::Block* b) const {
  for (const auto& [finger, block] : pressed_)
    if (block == b) return true;
  return false;
}

void MatchContainer::OnBeginDrag(const engine::PointerEventData& e) {
  if (!board_ || dragPointer_ >= 0) return;  // one finger moves blocks at a time
  dragPointer_ = e.pointerId;
  auto found = blockOf_.find(e.pointerPressRaycast.object);
  // A drag that began off the blocks is still reported, with nullptr as its block.
  match3::Block* under = found == blockOf_.end() ? nullptr : found->second;
  board_->OnBeginDrag(under, e.position);
}

void MatchContainer::OnDrag(const engine::PointerEventData& e) {
  if (board_ && e.pointerId == dragPointer_) board_->OnDrag(e.position);
}

void MatchContainer::OnEndDrag(const engine::PointerEventData& e) {
  if (!board_ || e.pointerId != dragPointer_) return;
  // Gives up the claim, so another finger's drag can begin.
  dragPointer_ = -1;
  board_->OnEndDrag();
}

void MatchContainer::GoToMainMenu() { minigame::GoHome(gameObject().engine(), s_.click); }

}  // namespace cloudhop
