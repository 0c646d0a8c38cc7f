#pragma once
// The bookkeeping behind drawing only what changed: which commands of a frame
// differ from the last frame's, the regions they touch, and what each
// command shows or hides.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/draw_command.h"

namespace engine {

// What drawing needs to know of one command, worked out once a frame.
struct CommandShape {
  SDL_Rect footprint{};  // the pixels it may touch, inside its clip
  SDL_Rect cover{};      // the pixels it fills with an opaque picture, inside its clip; empty: none
  bool visible = false;  // something not fully transparent, and its clip not empty
  bool opaque = false;   // nothing see-through: drawn without blending
};

SDL_Rect IntersectRects(const SDL_Rect& a, const SDL_Rect& b);  // empty (w, h 0) when apart
bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b);

CommandShape ShapeOf(const DrawCommand& c);
void ShapesOf(const std::vector<DrawCommand>& commands, std::vector<CommandShape>& out);
// The same, the first `head` and the last `tail` taken from `before` (of a
// frame whose first and last commands were the same).
void ShapesOf(const std::vector<DrawCommand>& commands, const std::vector<CommandShape>& before, size_t head,
              size_t tail, std::vector<CommandShape>& out);

// Shows nothing in `region`: fully transparent, or nowhere inside it and its clip.
bool ShowsNothing(const CommandShape& s, const SDL_Rect& region);
bool Covers(const CommandShape& s, const SDL_Rect& region);

bool SameCommand(const DrawCommand& a, const DrawCommand& b);

// Regions drawn again are kept apart and few: at most this many.
inline constexpr size_t kMostRegions = 8;
// Adds `r` to the regions, joining it with any it overlaps. Past kMostRegions
// the two regions whose joined box adds the least area are joined, until
// kMostRegions remain.
void AddRegion(std::vector<SDL_Rect>& regions, SDL_Rect r);

// Compares a frame's sorted commands with the last frame's; keeps its
// working memory from frame to frame.
class FrameDiff {
 public:
  // The parts of `whole` where `after` may look different from `before`:
  // the footprints of commands only in one of them, or {whole} when the
  // commands in both are not in the same order. Empty: the same frame.
  std::vector<SDL_Rect> Changed(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                                const SDL_Rect& whole);
  // Of the last comparison: how many commands led and ended both frames alike.
  size_t head() const { return head_; }
  size_t tail() const { return tail_; }

 private:
  struct Side {
    std::vector<std::pair<uint64_t, uint32_t>> byHash;  // (hash, position), sorted
    std::vector<uint64_t> hashes;                       // by position
    std::vector<uint8_t> kept;                          // by position: also in the other frame
    std::vector<uint64_t> keptOrder;                    // hashes of the kept ones, in order
  };
  void Hash(const std::vector<DrawCommand>& frame, size_t first, size_t end, Side& side);
  void Match();

  Side before_, after_;
  size_t head_ = 0, tail_ = 0;
};

}  // namespace engine
