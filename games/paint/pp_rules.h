#pragma once
// The colouring game's rules, free of the scene: how a picture is kept
// (Base64 text of a JPEG under one key per page, white when there is none),
// when a stroke starts, moves and ends, when the strokes are baked into the
// picture, how each brush takes the colour, and when each thumbnail loads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace cloudhop::paint {

// The prefix of the keys of painted pictures; page i is kept under prefix + i.
inline constexpr const char* kPaintCharacter = "fJBPOFGspgjbskfu756r8fs";
inline constexpr int kPictureSide = 1024;  // the painting's pixels on each side
inline constexpr float kCleanTime = 5;     // seconds between bakes on release
inline constexpr int kJpegQuality = 90;
inline constexpr int kBrushes = 6;
inline constexpr float kBrushSize = 0.1f;  // brush 0's scale to start with

std::string PictureKey(int index);

engine::Pixels WhitePicture(int side = kPictureSide);
// The picture as it is kept: Base64 of its JPEG.
std::string EncodePicture(const engine::Pixels& picture, int quality = kJpegQuality);
// A kept picture, kPictureSide on each side: the decoded JPEG (stretched when
// it has another size), or white when the text is empty, is not Base64 or
// holds no JPEG.
engine::Pixels DecodePicture(std::string_view stored);
// Whether the text holds a picture (not the white fallback).
bool HoldsPicture(std::string_view stored);
// Nearest-neighbour resize, for kept pictures of another size.
engine::Pixels Resize(const engine::Pixels& picture, int width, int height);

// Page `index` as kept in the preferences; storing commits at once, so a
// crash leaves the old picture or the new one. Its thumbnail is kept beside
// it in the same commit.
engine::Pixels LoadPicture(int index);
void StorePicture(int index, const engine::Pixels& picture);

// ---- thumbnails ----
// The gallery shows a small copy of each page, kept under ThumbnailKey as
// "<fingerprint of the page's text>:<Base64 of its JPEG>". The page stays
// the truth: a thumbnail that is missing, does not decode, has another size
// or was made from another version of the page is made again from the page
// (and kept), and a thumbnail never changes its page.

inline constexpr int kThumbnailSide = 464;  // a 428-unit gallery page on a 1536 x 2048 screen

std::string ThumbnailKey(int index);
// A short text that changes whenever the page's kept text changes.
std::string Fingerprint(std::string_view stored);
// The picture averaged down to kThumbnailSide on each side.
engine::Pixels MakeThumbnail(const engine::Pixels& picture);
// The thumbnail of page `index`, made again (and kept) when it does not fit
// the page; nullopt for a page that holds no picture (white).
std::optional<engine::Pixels> LoadThumbnail(int index);

// ---- strokes and bakes ----

enum class PP_Hit { None, Paintable, NotPaintable };

// What one frame of drawing does.
struct PP_StrokeStep {
  bool stopSound = false;    // the stroke ended: the drawing sound stops
  bool bake = false;         // ... and it is time to bake
  bool startStroke = false;  // a new brush at the point (and the drawing sound)
  bool move = false;         // the brush follows the finger to the point
  friend bool operator==(const PP_StrokeStep&, const PP_StrokeStep&) = default;
};

// The stroke and bake clock: idle (firstClick) until the pointer is held on
// paint, drawing while held, idle again on release; a release more than
// kCleanTime after the last bake bakes. At most one bake runs at a time.
struct PP_Strokes {
  bool firstClick = true;
  bool coCleanActive = false;
  float lastCleanTime = 0;

  PP_StrokeStep Step(bool held, bool paintable, PP_Hit hit, float now);
  // A bake asked for (a release late enough, a colour change): false while one runs.
  bool BeginBake();
  void EndBake(float now);
};

// How a brush takes the paint colour when it is made.
enum class PP_Colouring {
  StartColourAndSize,  // its and its first child's start colour, scaled to the brush size
  StartColour,         // its and its first child's start colour
  Own,                 // keeps its own colours
  OverLifetime,        // the colour over each particle's lifetime
};
PP_Colouring BrushColouring(int brush);

// The palette, in the order of its buttons.
const std::vector<engine::Color>& Palette();

// Seconds a thumbnail waits before it shows its kept picture: the first three
// at once, the others one after another, 0.1 s apart, after the gallery opens;
// on coming back from painting, no wait.
float ThumbnailDelay(int index, bool fromStart);

}  // namespace cloudhop::paint
