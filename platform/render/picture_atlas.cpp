#include "platform/render/picture_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

struct AtlasSlot::Page {
  AtlasPage sheet{PictureAtlas::kPageSize, PictureAtlas::kBorder, "pictures"};
  std::vector<AtlasSlot*> live;
  long long liveArea = 0;  // of the live pieces, borders included

  long long handedOut() const {
    return static_cast<long long>(sheet.filled() * double(PictureAtlas::kPageSize) * PictureAtlas::kPageSize + 0.5);
  }
};

namespace {

long long CellArea(int w, int h) {
  return static_cast<long long>(w + 2 * PictureAtlas::kBorder) * (h + 2 * PictureAtlas::kBorder);
}

Pixels Cut(const Pixels& from, const SDL_Rect& r) {
  Pixels out{r.w, r.h, std::vector<uint8_t>(size_t(r.w) * r.h * 4)};
  for (int y = 0; y < r.h; ++y)
    std::memcpy(&out.rgba[size_t(y) * r.w * 4], &from.rgba[(size_t(r.y + y) * from.width + r.x) * 4], size_t(r.w) * 4);
  return out;
}

}  // namespace

AtlasSlot::~AtlasSlot() { atlas_.Release(*this); }

PictureAtlas& PictureAtlas::Shared() {
  // Never destroyed: pictures held in statics may be released after exit starts.
  static PictureAtlas* shared = new PictureAtlas();
  return *shared;
}

bool PictureAtlas::Fits(int width, int height) {
  return width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide && width * height <= kLargestArea;
}

PictureAtlas::PictureAtlas() = default;
PictureAtlas::~PictureAtlas() = default;

int PictureAtlas::livePieces() const {
  int n = 0;
  for (const auto& page : pages_) n += static_cast<int>(page->live.size());
  return n;
}

std::unique_ptr<AtlasSlot> PictureAtlas::Place(const Pixels& pixels) {
  if (pixels.empty() || !Fits(pixels.width, pixels.height)) return nullptr;
  for (const auto& page : pages_)
    if (auto slot = AddTo(*page, pixels)) return slot;
  if (Page* dead = MostDead(); dead && Repack(*dead))
    if (auto slot = AddTo(*dead, pixels)) return slot;
  pages_.push_back(std::make_unique<Page>());
  return AddTo(*pages_.back(), pixels);
}

std::unique_ptr<AtlasSlot> PictureAtlas::AddTo(Page& page, const Pixels& pixels) {
  auto piece = page.sheet.Add(pixels);
  if (!piece) return nullptr;
  std::unique_ptr<AtlasSlot> slot(new AtlasSlot(*this, page, *piece));
  page.live.push_back(slot.get());
  page.liveArea += CellArea(pixels.width, pixels.height);
  return slot;
}

void PictureAtlas::Release(AtlasSlot& slot) {
  Page& page = *slot.page_;
  std::erase(page.live, &slot);
  page.liveArea -= CellArea(slot.piece_.pixels.w, slot.piece_.pixels.h);
  if (page.live.empty()) std::erase_if(pages_, [&](const std::unique_ptr<Page>& p) { return p.get() == &page; });
}

// The page where at least half of what was handed out is dead, the most of it.
AtlasSlot::Page* PictureAtlas::MostDead() {
  Page* most = nullptr;
  long long mostDead = 0;
  for (const auto& page : pages_) {
    const long long dead = page->handedOut() - page->liveArea;
    if (dead * 2 >= page->handedOut() && dead > mostDead) most = page.get(), mostDead = dead;
  }
  return most;
}

// The live pieces onto a fresh sheet, tallest first. Frames already drawn stay
// right: each piece keeps its pixels, and commands find it by its picture, so
// only what is drawn from now on reads the new places.
bool PictureAtlas::Repack(Page& page) {
  const Pixels old = page.sheet.texture()->ReadPixels();
  std::vector<AtlasSlot*> order = page.live;
  std::stable_sort(order.begin(), order.end(),
                   [](const AtlasSlot* a, const AtlasSlot* b) { return a->piece_.pixels.h > b->piece_.pixels.h; });
  AtlasPage fresh(kPageSize, kBorder, "pictures");
  std::vector<AtlasPiece> placed;
  for (const AtlasSlot* slot : order) {
    auto piece = fresh.Add(Cut(old, slot->piece_.pixels));
    if (!piece) return false;  // packed worse than before: leave the page as it is
    placed.push_back(*piece);
  }
  for (size_t i = 0; i < order.size(); ++i) order[i]->piece_ = placed[i];
  page.sheet = std::move(fresh);
  return true;
}

}  // namespace engine
