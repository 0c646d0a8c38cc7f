/*
 * Builds a puzzle from the manager's current level and picture, and handles a piece from pick-up
 * to snapping home. CreatePuzzle clears the last puzzle, lays the guide, cuts the pieces and works
 * out their scatter places without moving them there. Touches go through state shared on the
 * manager: isDragging_ lets one piece move at a time, and a snap raises placedPieces_. The order
 * of pieceList_ decides depth, so both a pick-up and a snap lead to SetPiecesZOrderAndRenderQueue.
 * The picture must be loaded before CreatePuzzle, which uses up its pixels.
 */
#include "games/puzzles/pz_piece_manager.h"

#include <cmath>
#include <optional>

#include "games/puzzles/pz_game_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/tween/engine_tweens.h"
#include "services/audio/audio_manager.h"

namespace cloudhop {

using engine::GameObject;
using engine::Handle;
using engine::Vec2;
using engine::Vec3;

namespace {

// Lower orders draw first, so the outlines lie over the guide.
constexpr int kGuideOrder = -40, kOutlineOrder = -30;

// Does nothing when the clip is unset or no audio manager exists, so callers need not check.
void PlayClip(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip, 1, true);
}

// The rules need hi left out: Scatter uses range(i, n) as an index into a list of n, and DrawEdges
// expects 0 or 1 from range(0, 2).
PZ_Range EngineRange() {
  return [](int lo, int hi) { return engine::Random::Range(lo, hi); };
}

// Masks other than the two connectors become a straight edge, which is how the border sides get
// theirs.
engine::EdgeShape Shape(PZ_Mask m) {
  switch (m) {
    case PZ_Mask::connector:
      return engine::EdgeShape::Tab;
    case PZ_Mask::invertedConnector:
      return engine::EdgeShape::Blank;
    default:
      return engine::EdgeShape::Straight;
  }
}

// Picture, shadow and outline of a piece all take the same pivot from the cut, so equal positions
// make them line up exactly.
engine::SpriteRenderer* AddSprite(GameObject* o, std::shared_ptr<engine::Texture> texture, const engine::Piece& cut,
                                  float pixelsPerUnit) {
  auto* sprite = o->AddComponent<engine::SpriteRenderer>(std::move(texture));
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->pivot = cut.cellPivot;
  return sprite;
}

// The children are copied to a list first, because destroying one at once would change the
// container's own list during the loop.
void ClearChildren(const Handle<GameObject>& container) {
  if (!container) return;
  std::vector<GameObject*> children;
  for (const auto& child : container->children()) children.push_back(child.get());
  for (GameObject* child : children) engine::DestroyImmediate(child);
}

}  // namespace

// ---- the picture ----

PZ_Picture PZ_Picture::Load(const std::string& name) {
  // If the read fails, the name is kept and both pointers stay null; BuildModel and BuildPieces
  // test for that and build nothing.
  PZ_Picture p{.name = name};
  std::optional<engine::Pixels> pixels = engine::Texture::LoadPixels(name);
  if (!pixels) return p;
  p.pixels = std::make_shared<const engine::Pixels>(std::move(*pixels));
  p.texture = engine::Texture::FromPixels(*p.pixels, name);
  return p;
}

// ---- a piece under the finger ----

void PZ_Piece::OnPointerDown(const engine::PointerEventData& e) {
  // A touch counts only while the game is in Playing, on a loose piece, and with no other piece in
  // hand, so a second finger cannot lift another one.
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (!manager || manager->inGameStatus_ != PZ_InGameStatus::Playing) return;
  if (placed_ || manager->isDragging_) return;
  PlayClip(manager->piecePickedClip);
  // Lifting the piece renumbers the list, so draggingIndex_ below must be set after this call or
  // it would hold the old index.
  if (manager->pieceManager_) manager->pieceManager_->PlacePieceOnTop(indexInList_);
  isDragging_ = true;
  pointerId_ = e.pointerId;
  manager->isDragging_ = true;
  manager->draggingIndex_ = indexInList_;
  const Vec3 p = transform().position();
  // Keeps the grip point: touched at x 2.3 with the piece at 2.0, the offset is 0.3, and OnDrag
  // subtracts it so the piece does not jump to the finger.
  offsetToCenter_ = Vec2{e.worldPosition.x - p.x, e.worldPosition.y - p.y};
  // A punch still running from an earlier drop would go on changing the scale set on the next
  // line.
  engine::tweens::Kill(gameObject());
  transform().SetLocalScale({1.08f, 1.08f, 1});  // lifted off the table
}

void PZ_Piece::OnDrag(const engine::PointerEventData& e) {
  if (!isDragging_ || placed_ || e.pointerId != pointerId_) return;
  PZ_GameManager* manager = PZ_GameManager::Instance();
  // Without a manager the limit is so high that it never holds the piece back.
  const float barrier = manager ? manager->BarrierY() : 1e9f;
  const Vec2 p = DragTo(e.worldPosition.xy(), offsetToCenter_, barrier);
  const Vec3 at{p.x, p.y, transform().position().z};
  transform().SetPosition(at);
  originalPosition_G = at;
}

// Only the finger that picked the piece up can release it. The drag flags are cleared before
// SnapIn, because that can go on to CheckFinal.
void PZ_Piece::OnPointerUp(const engine::PointerEventData& e) {
  if (!isDragging_ || e.pointerId != pointerId_) return;
  isDragging_ = false;
  pointerId_ = -1;
  transform().SetLocalScale({1, 1, 1});
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (manager) {
    manager->isDragging_ = false;
    manager->draggingIndex_ = -1;
  }
  // The offset is in cells. With 0.2, a piece let go 0.12 to the side and 0.16 above home is 0.2
  // away and still snaps; farther out it stays where it was dropped.
  const float snap = manager ? manager->snapToPositionOffset_ : 0.2f;
  if (Snaps(DistanceFromHome(), snap)) {
    SnapIn();
    return;
  }
  if (manager) PlayClip(manager->piecePlacedClip_);
  engine::tweens::PunchScale(transform(), {0.06f, 0.06f, 0}, 0.25f, 4);
}

float PZ_Piece::DistanceFromHome() const {
  const Vec3 p = transform().localPosition();
  return std::hypot(p.x - correctPosition_L.x, p.y - correctPosition_L.y);
}

// Locks the piece at its home cell. placed_ must be set before the re-sort, which reads it to move
// the piece beneath the loose ones and also refreshes the z of originalPosition_G.
void PZ_Piece::SnapIn() {
  const float z = transform().localPosition().z;
  transform().SetLocalPosition({correctPosition_L.x, correctPosition_L.y, z});
  originalPosition_G = transform().position();
  placed_ = true;
  // Child 0 is the shadow, the first child AddPiece gives a piece; a piece lying on the board
  // shows none.
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
  // A placed piece no longer catches touches, so it cannot block a loose one.
  if (material_) material_->raycastTarget = false;
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (manager && manager->pieceManager_) manager->pieceManager_->SetPiecesZOrderAndRenderQueue();
  if (particulasCorrecto) {
    GameObject* effect = engine::Instantiate(particulasCorrecto);
    if (effect) effect->transform().SetPosition(transform().position());
  }
  PlayClip(correctClip);
  engine::tweens::PunchScale(transform(), {0.12f, 0.12f, 0}, 0.35f, 5);
  if (!manager) return;
  // Counted before CheckFinal, so that the check already includes this piece.
  ++manager->placedPieces_;
  manager->CheckFinal();
}

// Returns to the world place that AddPiece recorded and keeps the current z. The container must
// therefore have its final position and scale before the pieces are built, or the outline would go
// back to the old place.
void PZ_Outline::Start() {
  const Vec3 p = transform().position();
  transform().SetPosition({correctPosition_G.x, correctPosition_G.y, p.z});
}

// ---- the puzzle ----

PZ_PieceManager::PZ_PieceManager(PZ_PieceManagerSettings settings) : PZ_PieceManagerSettings(std::move(settings)) {}

// The objects are destroyed immediately because CreatePuzzle fills the same containers again in
// the same call; the handles to them are dropped afterwards.
void PZ_PieceManager::ClearPuzzle() {
  ClearChildren(pieceContainer);
  ClearChildren(modelContainer);
  pieceList_.clear();
  pieceRenderers.clear();
  pieceOutlineRenderers.clear();
  modelRenderer.reset();
}

// Order matters: BuildPieces releases the pixels after cutting, and the scatter needs the finished
// list at its home positions. A second call with the same picture would lay a guide but no pieces,
// so the picture has to be loaded anew for each puzzle.
void PZ_PieceManager::CreatePuzzle() {
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (!manager) return;
  ClearPuzzle();
  cols = rows = manager->currentLevel_.size_;
  BuildModel();
  const size_t cells = static_cast<size_t>(cols) * static_cast<size_t>(rows);
  // Sized up front because AddPiece writes to these lists by cell index instead of appending.
  pieceRenderers.assign(cells, {});
  pieceOutlineRenderers.assign(cells, {});
  BuildPieces();
  RandomizeStartingPositions();
}

void PZ_PieceManager::BuildModel() {
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (!manager || !modelContainer || !manager->puzzleSprite_.texture) return;
  GameObject* guide = engine::CreateObject("Model", modelContainer.get());
  // The middle of the grid, half way between the first and last home cells: with 3 columns and
  // offset 0.475, -1.025 + 1 = -0.025.
  const Vec2 centre = HomeCell(0, 0, cols, offset_) + Vec2{0.5f, 0.5f} * static_cast<float>(cols - 1);
  guide->transform().SetLocalPosition({centre.x, centre.y, startingZOrder_ + 1});
  auto* sprite = guide->AddComponent<engine::SpriteRenderer>(manager->puzzleSprite_.texture);
  // Makes the guide as many units wide as there are columns: a 900 pixel picture in 3 columns gets
  // 300 pixels a unit, so its cells match the pieces.
  sprite->pixelsPerUnit = static_cast<float>(manager->puzzleSprite_.texture->width()) / static_cast<float>(cols);
  sprite->color = engine::Color(1, 1, 1, modelStartAlpha_);
  sprite->sortingOrder = kGuideOrder;
  sprite->raycastTarget = false;
  modelRenderer = sprite;
}

// Draws the edges, cuts the picture along them and adds a piece for each cell. When the picture
// cannot be cut the list stays empty and an error is logged.
void PZ_PieceManager::BuildPieces() {
  PZ_GameManager* manager = PZ_GameManager::Instance();
  if (!manager || !manager->puzzleSprite_.pixels || !pieceContainer) return;
  edges = DrawEdges(cols, EngineRange());
  rightConnector = edges.rightConnector;
  topConnector = edges.topConnector;
  std::vector<engine::PieceEdges> shapes;
  // The shapes keep the order of the masks, row by row from the bottom left, x running fastest.
  for (const PZ_EdgeMasks& m : edges.masks)
    shapes.push_back({.left = Shape(m.left), .right = Shape(m.right), .top = Shape(m.top), .bottom = Shape(m.bottom)});
  const engine::PuzzleCut cut = engine::CutPuzzle(*manager->puzzleSprite_.pixels, cols, shapes, look);
  // Nothing reads the picture's pixels again: the pieces hold their own.
  manager->puzzleSprite_.pixels.reset();
  if (cut.pieces.empty()) {
    engine::Log::Error("Puzzles: the picture could not be cut");
    return;
  }
  // One cell's width in pixels serves as pixels per unit, so a cell measures one local unit.
  for (const engine::Piece& piece : cut.pieces) AddPiece(piece, cut.cellWidth);
  SetPiecesZOrderAndRenderQueue();
}

// Makes the outline in the guide container and the piece with its shadow in the piece container,
// both at the home cell. In a 3 x 3 puzzle, cell x 1, y 2 has index 7, and its outline is named
// Outline_8.
void PZ_PieceManager::AddPiece(const engine::Piece& cut, float pixelsPerUnit) {
  const int index = cut.y * cols + cut.x;
  const Vec2 home = HomeCell(cut.x, cut.y, cols, offset_);

  GameObject* outlineObject = engine::CreateObject("Outline_" + std::to_string(index + 1), modelContainer.get());
  outlineObject->transform().SetLocalPosition({home.x, home.y, startingZOrder_});
  // The outline and the shadow are the same silhouette, drawn in two tints.
  std::shared_ptr<engine::Texture> silhouette = engine::Texture::FromPixels(cut.silhouette, "Silhouette");
  auto* outlineSprite = AddSprite(outlineObject, silhouette, cut, pixelsPerUnit);
  outlineSprite->color = outlineColor;
  outlineSprite->sortingOrder = kOutlineOrder;
  outlineSprite->raycastTarget = false;
  auto* outline = outlineObject->AddComponent<PZ_Outline>();
  outline->correctPosition_L = home;
  outline->correctPosition_G = outlineObject->transform().position();
  outline->_outlineMatieral = outlineSprite;

  GameObject* o = engine::CreateObject(PieceName(index), pieceContainer.get());
  o->transform().SetLocalPosition({home.x, home.y, startingZOrder_});
  // The shadow must remain the first child, since SnapIn hides child 0.
  GameObject* shadow = engine::CreateObject("Shadow", o);
  // Half of the 0.1 step that DrawOrder leaves between loose pieces, so the shadow falls between
  // its own piece and the next one below.
  shadow->transform().SetLocalPosition({shadowOffset.x, shadowOffset.y, 0.05f});
  auto* shadowSprite = AddSprite(shadow, silhouette, cut, pixelsPerUnit);
  shadowSprite->color = shadowColor;
  shadowSprite->raycastTarget = false;
  auto* sprite = AddSprite(o, engine::Texture::FromPixels(cut.picture, o->name()), cut, pixelsPerUnit);
  sprite->alphaHitTestMinimumThreshold = hitAlpha;

  auto* piece = o->AddComponent<PZ_Piece>();
  piece->correctPosition_L = home;
  piece->correctPosition_G = o->transform().position();
  piece->originalPosition_G = piece->correctPosition_G;
  // The place the piece is about to take in the list, so it is read before the piece is appended.
  piece->indexInList_ = static_cast<int>(pieceList_.size());
  piece->row_ = cut.y;
  piece->material_ = sprite;
  piece->materialShadow_ = shadowSprite;
  piece->correctClip = correctClip;
  piece->particulasCorrecto = particulasCorrecto;
  // Kept by cell, which does not change, while pieceList_ is reordered as pieces are picked up.
  pieceRenderers[static_cast<size_t>(index)] = sprite;
  pieceOutlineRenderers[static_cast<size_t>(index)] = outlineSprite;
  pieceList_.emplace_back(piece);
}

// Stores a scatter place in each piece's startPosition_G and moves nothing. It has to run before
// any pick-up, because Scatter takes a piece's row from its list index.
void PZ_PieceManager::RandomizeStartingPositions() {
  PZ_GameManager* manager = PZ_GameManager::Instance();
  std::vector<Vec2> pool;
  // A piece that is gone still adds an entry, so that pool, starts and pieceList_ share their
  // indices.
  for (const auto& p : pieceList_) pool.push_back(p ? p->originalPosition_G.xy() : Vec2{});
  const float top = manager && manager->topLimit_ ? manager->topLimit_->transform().position().y : -2;
  const float bottom = manager && manager->botlimit_ ? manager->botlimit_->transform().position().y : -3;
  const auto starts = Scatter(pool, cols, top, bottom, EngineRange());
  for (size_t i = 0; i < pieceList_.size(); ++i) {
    PZ_Piece* p = pieceList_[i].get();
    if (!p) continue;
    p->startPosition_G = {starts[i].position.x, starts[i].position.y, p->originalPosition_G.z};
    p->row_ = starts[i].row;
  }
}

// Unlike RandomizeStartingPositions, this moves the pieces at once: a shuffle that swaps whole
// local positions, z included. startPosition_G and originalPosition_G are left as they were.
void PZ_PieceManager::RandomizePositions() {
  const int n = static_cast<int>(pieceList_.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(i, n);
    PZ_Piece* a = pieceList_[static_cast<size_t>(i)].get();
    PZ_Piece* b = pieceList_[static_cast<size_t>(j)].get();
    if (!a || !b) continue;
    const Vec3 pa = a->transform().localPosition();
    a->transform().SetLocalPosition(b->transform().localPosition());
    b->transform().SetLocalPosition(pa);
  }
}

void PZ_PieceManager::PlacePieceOnTop(int indexInList) {
  if (indexInList < 0 || indexInList >= static_cast<int>(pieceList_.size())) return;
  PlaceOnTop(pieceList_, static_cast<size_t>(indexInList));
  // Reordering shifts other pieces too, so all indices are written again; with a stale one, the
  // next touch would raise the wrong piece.
  for (size_t i = 0; i < pieceList_.size(); ++i)
    if (pieceList_[i]) pieceList_[i]->indexInList_ = static_cast<int>(i);
  SetPiecesZOrderAndRenderQueue();
}

// Gives each piece the depth and sorting orders of its slot. Only z changes, so it can run while a
// piece is being dragged.
void PZ_PieceManager::SetPiecesZOrderAndRenderQueue() {
  std::vector<bool> placed;
  // A lost piece counts as loose and uses up a slot, which keeps slots and list aligned.
  for (const auto& p : pieceList_) placed.push_back(p && p->placed_);
  const auto slots = DrawOrder(placed, startingZOrder_);
  for (size_t i = 0; i < pieceList_.size(); ++i) {
    PZ_Piece* p = pieceList_[i].get();
    if (!p) continue;
    const Vec3 local = p->transform().localPosition();
    p->transform().SetLocalPosition({local.x, local.y, slots[i].z});
    p->zOrder_ = slots[i].z;
    p->renderQueue_ = slots[i].queue;
    // Slots hold local depth while originalPosition_G is in world space, so z is read back after
    // the move.
    p->originalPosition_G.z = p->transform().position().z;
    if (p->material_) p->material_->sortingOrder = slots[i].queue;
    if (p->materialShadow_) p->materialShadow_->sortingOrder = slots[i].shadowQueue;
  }
}

}  // namespace cloudhop
