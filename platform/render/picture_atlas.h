#pragma once
// Small pictures loaded by name share atlas pages, so a canvas of icons,
// stars and cards draws in one call per page instead of one per picture.
// A picture keeps its own Texture (name, size, alpha, read-backs); only
// where the renderer draws it from changes: its piece of a page, with the
// command's uv (always inside 0..1: SDL refuses anything else, and tiled and
// repeated images are cut into one quad per repeat) mapped into the piece.
//
// Residency: a picture holds its piece while it lives (the name cache holds
// it only while someone else does). A released piece is dead space; a page
// with no live piece is freed at once. When no page has room for a new
// piece, the page with the most dead space is repacked in place (its live
// pieces copied, tallest first, onto a fresh sheet) if at least half of
// what it handed out is dead; otherwise a new page opens. So the pages in
// use stay within about twice what the live pictures need.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/render/atlas.h"

namespace engine {

class PictureAtlas;

// One picture's place on a page; gives the space back when destroyed.
// Where it is may change when its page is repacked (read it per frame).
class AtlasSlot {
 public:
  ~AtlasSlot();
  AtlasSlot(const AtlasSlot&) = delete;
  AtlasSlot& operator=(const AtlasSlot&) = delete;
  const std::shared_ptr<Texture>& page() const { return piece_.page; }
  const Rect& uv() const { return piece_.uv; }
  const SDL_Rect& pixels() const { return piece_.pixels; }

 private:
  friend class PictureAtlas;
  struct Page;
  AtlasSlot(PictureAtlas& atlas, Page& page, AtlasPiece piece) : atlas_(atlas), page_(&page), piece_(piece) {}
  PictureAtlas& atlas_;
  Page* page_;
  AtlasPiece piece_;
};

class PictureAtlas {
 public:
  static constexpr int kPageSize = 1024;
  // Sides up to 512 pixels and area up to 320 x 320: 261 of the game's 357
  // pictures (icons, cards, the menu's game buttons, piano keys, blocks);
  // the rest are backgrounds, boards, panels and the wooden blocks' shapes.
  static constexpr int kLongestSide = 512;
  static constexpr int kLargestArea = 320 * 320;
  static constexpr int kBorder = 2;

  // The one the game's pictures share (lives to the end of the program).
  static PictureAtlas& Shared();
  static bool Fits(int width, int height);

  PictureAtlas();
  ~PictureAtlas();
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  // A place for `pixels` (straight RGBA, one that Fits); nullptr if it cannot have one.
  std::unique_ptr<AtlasSlot> Place(const Pixels& pixels);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int livePieces() const;

 private:
  friend class AtlasSlot;
  using Page = AtlasSlot::Page;
  void Release(AtlasSlot& slot);
  std::unique_ptr<AtlasSlot> AddTo(Page& page, const Pixels& pixels);
  Page* MostDead();
  bool Repack(Page& page);

  std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace engine
