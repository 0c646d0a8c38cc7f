#include "platform/ui/text.h"

#include <cmath>

#include "platform/render/texture.h"
#include "platform/ui/canvas.h"

namespace engine {

float Text::CanvasScale() const {
  Canvas* c = FindCanvas(gameObject());
  float s = c ? c->scaleFactor() : 1;
  return s > 0 ? s : 1;
}

std::vector<TextRun> Text::Runs() const {
  std::vector<TextRun> runs = ParseRichText(text, richText, TextStyle{bold, std::nullopt});
  if (upperCase)
    for (TextRun& r : runs) r.text = ToUpperUtf8(r.text);
  return runs;
}

// The title face's Cyrillic lower case is cursive-like, and a child learning to
// read must see print letters: Cyrillic titles use the body face.
FontFamily Text::Face() const {
  if (font != FontFamily::Title) return font;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0xD0 || lead == 0xD1 || lead == 0xD2 || lead == 0xD3) return FontFamily::Body;  // U+0400..U+04FF
  }
  return font;
}

TextBlock Text::LayoutAt(const std::vector<TextRun>& runs, float size, float scale, float width, bool wrap) const {
  int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
  FontMeasure measure(Face(), pixels, scale);
  return LayoutRuns(runs, {width, wrap, lineSpacing}, measure);
}

void Text::Refresh() {
  Vec2 size = rectTransform().size();
  Key key{text, *this, size, CanvasScale()};
  if (key_ && *key_ == key) return;
  key_ = key;
  std::vector<TextRun> runs = Runs();
  bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
  usedSize_ = fontSize;
  if (bestFit) {
    auto fits = [&](int s) {
      TextBlock b = LayoutAt(runs, static_cast<float>(s), key.scale, size.x, wrap);
      return !b.brokeWords && b.height <= size.y + 0.5f && b.width <= size.x + 0.5f;
    };
    int lo = std::max(1, static_cast<int>(std::ceil(minSize))), hi = std::max(lo, static_cast<int>(maxSize));
    int best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid))
        best = mid, lo = mid + 1;
      else
        hi = mid - 1;
    }
    usedSize_ = static_cast<float>(best);
  }
  block_ = LayoutAt(runs, usedSize_, key.scale, size.x, wrap);
  if (verticalOverflow == VerticalOverflow::Truncate) TruncateToHeight(block_, size.y);
}

const TextBlock& Text::block() {
  Refresh();
  return block_;
}

float Text::usedFontSize() {
  Refresh();
  return usedSize_;
}

float Text::preferredWidth() { return LayoutSizesAlong(0).preferred; }
float Text::preferredHeight() { return LayoutSizesAlong(1).preferred; }

LayoutSizes Text::LayoutSizesAlong(int axis) {
  Vec2 size = rectTransform().size();
  Key key{text, *this, {size.x, 0}, CanvasScale()};
  if (!preferredKey_ || !(*preferredKey_ == key)) {
    preferredKey_ = key;
    std::vector<TextRun> runs = Runs();
    preferred_.x = LayoutAt(runs, fontSize, key.scale, 0, false).width;
    preferred_.y = LayoutAt(runs, fontSize, key.scale, size.x, horizontalOverflow == HorizontalOverflow::Wrap).height;
  }
  return {0, axis == 0 ? preferred_.x : preferred_.y, -1};
}

void Text::Populate(UiMeshList& out) {
  Refresh();
  Color base = drawColor();
  if (base.a <= 0 || block_.lines.empty()) return;
  float scale = key_->scale;
  int pixels = std::max(1, static_cast<int>(std::lround(usedSize_ * scale)));
  Rect r = rectTransform().rect();
  float top = BlockTop(block_, r.height, alignment);
  for (const TextLine& line : block_.lines) {
    float left = LineLeft(line, r.width, alignment);
    for (const TextPiece& piece : line.pieces) {
      if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
      std::shared_ptr<Texture> tex = RenderRun(Face(), piece.style.bold, pixels, piece.text);
      if (!tex) continue;
      float w = tex->width() / scale, h = tex->height() / scale;
      float x = r.x + left + piece.x;
      float yTop = r.y + r.height - top - line.top;
      Color c = base;
      if (piece.style.color)
        c = Color(piece.style.color->r, piece.style.color->g, piece.style.color->b, piece.style.color->a * color.a) *
            tint();
      AddQuad(out.For(tex), {x, yTop - h, w, h}, {0, 0, 1, 1}, c);
    }
  }
}

Text* CreateWorldText(GameObject* parent, std::string content, const WorldTextSettings& settings, Engine& engine) {
  GameObject* o = CreateUiObject("WorldText", parent, engine);
  o->transform().SetLocalScale({settings.unitsPerCanvasUnit, settings.unitsPerCanvasUnit, 1});
  AsRectTransform(&o->transform())->SetSizeDelta(settings.size);
  o->AddComponent<Canvas>(CanvasSettings{.renderMode = RenderMode::WorldSpace,
                                         .sortingOrder = settings.sortingOrder,
                                         .sortingLayer = settings.sortingLayer});
  return o->AddComponent<Text>(std::move(content), settings.text, settings.color);
}

}  // namespace engine
