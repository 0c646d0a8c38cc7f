#pragma once
// Text labels. fontSize is in canvas units; glyphs are rasterised at the
// canvas's real pixel size so text stays sharp on any screen. Supports
// alignment, wrapping, line breaks ('\n'), rich tags (see rich_text.h),
// upper case and best fit (the largest size from minSize to maxSize that
// fits the rectangle).
#include <optional>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace engine {

enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

struct TextSettings {
  FontFamily font = FontFamily::Body;
  bool bold = false;
  float fontSize = 48;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1;
  bool richText = true;
  bool upperCase = false;
  bool bestFit = false;
  float minSize = 10, maxSize = 120;
  bool operator==(const TextSettings&) const = default;
};

class Text : public Graphic, public TextSettings, public ILayoutSource {
 public:
  Text() {
    color = Color::Hex(0x2B2D42);
    raycastTarget = false;
  }
  explicit Text(std::string content, TextSettings settings = {}, Color tint = Color::Hex(0x2B2D42))
      : TextSettings(settings), text(std::move(content)) {
    color = tint;
    raycastTarget = false;
  }

  std::string text;

  // The lines as drawn in the current rectangle, and the font size used.
  const TextBlock& block();
  float usedFontSize();
  float preferredWidth();
  float preferredHeight();

  void Populate(UiMeshList& out) override;
  LayoutSizes LayoutSizesAlong(int axis) override;
  // The face drawn: titles in Cyrillic fall back to the body face.
  FontFamily Face() const;

 private:
  struct Key {
    std::string text;
    TextSettings settings;
    Vec2 size;
    float scale;
    bool operator==(const Key&) const = default;
  };
  float CanvasScale() const;
  std::vector<TextRun> Runs() const;
  TextBlock LayoutAt(const std::vector<TextRun>& runs, float size, float scale, float width, bool wrap) const;
  void Refresh();

  std::optional<Key> key_, preferredKey_;
  TextBlock block_;
  float usedSize_ = 0;
  Vec2 preferred_{};
};

// Text in the world: a label on its own world-space canvas (see canvas.h)
// hung under a world object, so it moves with it and sorts among sprites.
struct WorldTextSettings {
  Vec2 size{300, 150};               // canvas units
  float unitsPerCanvasUnit = 0.01f;  // world units
  int sortingLayer = 0, sortingOrder = 0;
  TextSettings text{.alignment = TextAnchor::MiddleCenter, .horizontalOverflow = HorizontalOverflow::Overflow};
  Color color = Color::Hex(0x2B2D42);
};
Text* CreateWorldText(GameObject* parent, std::string content, const WorldTextSettings& settings = {},
                      Engine& engine = Engine::Current());

}  // namespace engine
