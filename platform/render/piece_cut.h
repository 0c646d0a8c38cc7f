#pragma once
// Jigsaw pieces cut from a picture on the CPU, once per puzzle.
//
// The picture is split into size x size cells; cell (x, y) counts columns
// from the left and rows from the bottom. Each piece is the picture window
// around its cell, `margin` cells wider on every side so its tabs can reach
// into the neighbours, cut to the cell's four edges (straight, a tab out into
// the neighbour, or the blank that takes the neighbour's tab). Its edge is
// anti-aliased, bevelled (lit from the top-left) and outlined; a blurred
// silhouette comes with it for the piece's drop shadow and its dim outline at
// the home cell.
//
// Texture pixels map 1:1 onto picture pixels: drawn with pixelsPerUnit = the
// cell width and pivot = cellPivot, a piece's cell is one unit wide, centred
// on the transform, and neighbouring pieces fit without a gap.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace engine {

enum class EdgeShape { Straight, Tab, Blank };

// The four edges of a piece, as the piece sees them.
struct PieceEdges {
  EdgeShape left = EdgeShape::Straight, right = EdgeShape::Straight;
  EdgeShape top = EdgeShape::Straight, bottom = EdgeShape::Straight;
};

// Edges of every cell, index y * size + x: the border straight, and each inner
// edge a tab on one side and the matching blank on the other. rightTab[i] (or
// topTab[i]) says the cell has the tab on its right (or top) edge; the entries
// of the last column (or top row) are not read.
std::vector<PieceEdges> JoinEdges(int size, const std::vector<bool>& rightTab, const std::vector<bool>& topTab);

// How pieces look. Shapes are in cells (the piece scales with the picture),
// the anti-aliasing and outline in picture pixels.
struct PieceLook {
  float tabRadius = 0.16f;  // the knob's round head
  float tabOffset = 0.10f;  // its centre beyond the edge line (less than the radius: a neck)
  float neck = 0.05f;       // rounding where the knob meets the edge
  float softEdge = 1.5f;    // pixels over which the edge fades out
  float bevelWidth = 0.06f;
  float bevelStrength = 0.35f;  // 0: flat; 1: white on the lit side, black on the other
  float outlineWidth = 1.5f;    // pixels; 0: none
  Color outlineColor = Color(0.17f, 0.18f, 0.26f, 0.8f);
  float shadowBlur = 0.04f;  // how far the silhouette fades out beyond the edge

  // Cells of picture around the cell that a piece texture covers.
  float margin() const { return tabOffset + tabRadius + neck + shadowBlur; }
};

struct Piece {
  int x = 0, y = 0;              // the home cell
  int originX = 0, originY = 0;  // picture pixel at the texture's top-left (may lie outside the picture)
  Vec2 cellPivot;                // the cell's centre in the texture, 0..1 from its bottom-left
  Pixels picture;                // the cut piece, transparent outside its shape
  Pixels silhouette;             // white, with the shape (blurred) in alpha
};

struct PuzzleCut {
  int size = 0;
  float cellWidth = 0, cellHeight = 0;  // picture pixels
  std::vector<Piece> pieces;            // index y * size + x
};

// Cuts `picture` into size x size pieces with `edges` (one per cell, as
// JoinEdges makes them). An empty picture, a size below 1 or a wrong number
// of edges gives no pieces. Runs on up to eight threads and returns when all
// pieces are cut.
PuzzleCut CutPuzzle(const Pixels& picture, int size, const std::vector<PieceEdges>& edges, const PieceLook& look = {});

}  // namespace engine
