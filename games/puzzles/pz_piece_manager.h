#pragma once
// The pieces of one puzzle. CreatePuzzle cuts the picture into size x size
// interlocking pieces (a tab on one side of every inner edge, the blank on the
// other, straight on the border), lays the faint guide picture and a dim
// outline of every piece at its home cell, and scatters the pieces into the
// band below the board. A piece follows the finger that picked it up, never
// above the barrier; released within snapToPositionOffset_ cells of home it
// snaps in. The list order is the draw order: the piece picked up last is
// drawn on top, placed pieces under all loose ones.
//
// Positions: pieces and outlines live in the piece and guide containers, one
// cell per local unit; originalPosition_G, startPosition_G and
// correctPosition_G are world positions.
#include <memory>
#include <string>
#include <vector>

#include "games/puzzles/pz_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/render/piece_cut.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/events.h"

namespace cloudhop {

class PZ_GameManager;

// One picture to cut, by resource name. Its pixels and its texture (the
// guide) are loaded only for the puzzle being built (Load); the pixels go
// once the pieces are cut, the texture with the puzzle.
struct PZ_Picture {
  std::string name;
  std::shared_ptr<const engine::Pixels> pixels;
  std::shared_ptr<engine::Texture> texture;

  // The picture with its pixels and texture; empty ones when it cannot be read.
  static PZ_Picture Load(const std::string& name);
};

class PZ_Piece : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  engine::Vec2 correctPosition_L;   // home cell in the container
  engine::Vec3 correctPosition_G;   // home in the world
  engine::Vec3 startPosition_G;     // scatter place
  engine::Vec3 originalPosition_G;  // last resting place
  int row_ = 0;                     // grid row of its start cell
  int indexInList_ = 0;
  int renderQueue_ = 0;
  float zOrder_ = 0;
  bool isDragging_ = false;
  bool placed_ = false;
  engine::Vec2 offsetToCenter_;  // touch to piece, when picked up
  engine::Handle<engine::SpriteRenderer> material_, materialShadow_;
  engine::AudioClipPtr correctClip;
  engine::Prefab particulasCorrecto;  // made where the piece snaps in

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

  // Distance from its home in the container's plane (cells).
  float DistanceFromHome() const;
  void SnapIn();

 private:
  int pointerId_ = -1;  // the finger carrying it
};

class PZ_Outline : public engine::Behaviour {
 public:
  engine::Vec2 correctPosition_L;
  engine::Vec3 correctPosition_G;
  engine::Handle<engine::SpriteRenderer> _outlineMatieral;

 protected:
  void Start() override;
};

struct PZ_PieceManagerSettings {
  float startingZOrder_ = 0;
  float modelStartAlpha_ = 0.2f;
  float offset_ = 0.475f;  // grid offset in cells
  engine::Handle<engine::GameObject> pieceContainer, modelContainer, borderContainer;
  engine::PieceLook look;
  engine::Color shadowColor = engine::Color(0.17f, 0.18f, 0.26f, 0.35f);
  engine::Vec2 shadowOffset{0.05f, -0.07f};  // cells
  engine::Color outlineColor = engine::Color(0.17f, 0.18f, 0.26f, 0.08f);
  float hitAlpha = 0.3f;  // the picture's alpha a touch must land on
  engine::AudioClipPtr correctClip;
  engine::Prefab particulasCorrecto;
};

class PZ_PieceManager : public engine::Behaviour, public PZ_PieceManagerSettings {
 public:
  explicit PZ_PieceManager(PZ_PieceManagerSettings settings = {});

  int cols = 0, rows = 0;
  std::vector<engine::Handle<PZ_Piece>> pieceList_;  // draw order, last on top
  engine::Handle<engine::SpriteRenderer> modelRenderer;
  std::vector<engine::Handle<engine::SpriteRenderer>> pieceRenderers, pieceOutlineRenderers;  // by cell
  std::vector<bool> rightConnector, topConnector;
  PZ_Edges edges;  // the masks of the puzzle now built

  void CreatePuzzle();
  void BuildModel();
  void BuildPieces();
  void RandomizeStartingPositions();
  void RandomizePositions();
  void PlacePieceOnTop(int indexInList);
  void SetPiecesZOrderAndRenderQueue();
  // Removes the pieces, outlines and guide of the last puzzle at once.
  void ClearPuzzle();

 private:
  void AddPiece(const engine::Piece& cut, float pixelsPerUnit);
};

}  // namespace cloudhop
