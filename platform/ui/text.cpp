/*
 * Turns a label's text and settings into laid-out lines and then into one textured quad per
 * visible glyph. Refresh rebuilds the cached block when its key changes, and the drawing and size
 * getters go through it first. Preferred sizes for layout have a cache of their own, because they
 * ignore best fit and the label's height. Fonts are measured at whole pixel sizes for the canvas
 * scale, so a change of scale also leads to a new layout.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace engine {

float Text::CanvasScale() const {
  Canvas* c = FindCanvas(gameObject());
  float s = c ? c->scaleFactor() : 1;
  // Callers multiply and divide by the result, so a zero or negative factor is replaced by 1.
  return s > 0 ? s : 1;
}

std::vector<TextRun> Text::Runs() const {
  std::vector<TextRun> runs = ParseRichText(text, richText, TextStyle{bold, std::nullopt});
  // Done after parsing, so that the case change touches the visible text and not the markup.
  if (upperCase)
    for (TextRun& r : runs) r.text = ToUpperUtf8(r.text);
  return runs;
}

// The title face's Cyrillic lower case is cursive-like, and a child learning to
// read must see print letters: Cyrillic titles use the body face.
FontFamily Text::Face() const {
  if (font != FontFamily::Title) return font;
  // Looks for the lead byte of a two-byte UTF-8 character, hence the stop before the last byte.
  // Continuation bytes lie in 0x80..0xBF and cannot match. One such letter switches the whole
  // label, so a title never mixes two faces.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0xD0 || lead == 0xD1 || lead == 0xD2 || lead == 0xD3) return FontFamily::Body;  // U+0400..U+04FF
  }
  return font;
}

TextBlock Text::LayoutAt(const std::vector<TextRun>& runs, float size, float scale, float width, bool wrap) const {
  // Size 20 at scale 1.5 is measured at 30 pixels; tiny sizes are kept at 1 pixel or more.
  int pixels = std::max(1, static_cast<int>(std::lround(size * scale)));
  FontMeasure measure(Face(), pixels, scale);
  return LayoutRuns(runs, {width, wrap, lineSpacing}, measure);
}

void Text::Refresh() {
  Vec2 size = rectTransform().size();
  // Everything that affects the layout has to be part of this key; a setting left out would keep
  // showing the old block after it changes.
  Key key{text, *this, size, CanvasScale()};
  if (key_ && *key_ == key) return;
  key_ = key;
  std::vector<TextRun> runs = Runs();
  bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
  usedSize_ = fontSize;
  if (bestFit) {
    auto fits = [&](int s) {
      TextBlock b = LayoutAt(runs, static_cast<float>(s), key.scale, size.x, wrap);
      // A size that has to split a word is rejected even if its box fits. The half unit of slack
      // absorbs rounding in the measured sizes.
      return !b.brokeWords && b.height <= size.y + 0.5f && b.width <= size.x + 0.5f;
    };
    // Binary search over whole sizes, assuming that whatever fits at one size also fits at smaller
    // ones. The minimum rounds up and the maximum down: 10.5 to 40.9 searches 11 to 40. With a
    // range of 10 to 20 and 13 the largest fit, it tries 15, 12, 13, 14 and keeps 13. If nothing
    // fits, the minimum is used.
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
  // Cutting lines comes last, so the size search above judges the full height of the text.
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
  // The height is left at zero so that a change of height alone does not discard the result; the
  // width matters because it decides where lines wrap.
  Key key{text, *this, {size.x, 0}, CanvasScale()};
  if (!preferredKey_ || !(*preferredKey_ == key)) {
    preferredKey_ = key;
    std::vector<TextRun> runs = Runs();
    // The preferred width is that of the unwrapped text, while the preferred height below wraps at
    // the current width if wrapping is on.
    preferred_.x = LayoutAt(runs, fontSize, key.scale, 0, false).width;
    preferred_.y = LayoutAt(runs, fontSize, key.scale, size.x, horizontalOverflow == HorizontalOverflow::Wrap).height;
  }
  return {0, axis == 0 ? preferred_.x : preferred_.y, -1};
}

namespace {

// Moves a point so that it lands on a whole screen pixel, where a label is
// drawn unrotated at its canvas's scale; elsewhere points stay as they are.
struct PixelGrid {
  bool snaps = false;
  Affine2 toWorld;
  Vec2 unit;  // canvas units per screen pixel

  Vec2 Snap(Vec2 p) const {
    if (!snaps) return p;
    // Uses only the scale and offset of the transform, as GridFor turns snapping on only when the
    // other terms are close to zero. At scale 2 with no offset, 10.3 maps to pixel 20.6, rounds to
    // 21 and comes back as 10.5.
    const float x = toWorld.a * p.x + toWorld.tx, y = toWorld.d * p.y + toWorld.ty;
    return {p.x + (std::round(x) - x) * unit.x, p.y + (std::round(y) - y) * unit.y};
  }
};

PixelGrid GridFor(const Graphic& g, const Canvas* canvas, float scale) {
  PixelGrid grid{false, {}, {1 / scale, 1 / scale}};
  if (!canvas || canvas->usesCamera()) return grid;
  const Affine2 m = g.transform().localToWorld();
  const auto atScale = [scale](float v) { return std::abs(v - scale) <= scale * 1e-3f; };
  // A rotated, mirrored or separately scaled label, such as one on a squashed button, is left
  // unsnapped. Otherwise its text would jump from pixel to pixel as it moves.
  if (std::abs(m.b) > 1e-6f || std::abs(m.c) > 1e-6f || !atScale(m.a) || !atScale(m.d)) return grid;
  return {true, m, {1 / m.a, 1 / m.d}};
}

}  // namespace

void Text::Populate(UiMeshList& out) {
  Refresh();
  Color base = drawColor();
  if (base.a <= 0 || block_.lines.empty()) return;
  const float scale = key_->scale;
  // Must match the rounding in LayoutAt, or glyphs would be drawn at another size than the one the
  // lines were measured with.
  const int pixels = std::max(1, static_cast<int>(std::lround(usedSize_ * scale)));
  FontMeasure fonts(Face(), pixels, scale);
  const PixelGrid grid = GridFor(*this, FindCanvas(gameObject()), scale);
  const Rect r = rectTransform().rect();
  const float top = BlockTop(block_, r.height, alignment);
  for (const TextLine& line : block_.lines) {
    const float left = LineLeft(line, r.width, alignment);
    for (const TextPiece& piece : line.pieces) {
      GlyphFace* face = fonts.Face(piece.style.bold);
      if (!face) continue;
      Color c = base;
      // A colour from the markup replaces the label's colour but is still multiplied by its alpha,
      // so fading the label fades coloured words too: alpha 1 in a label at 0.5 gives 0.5 before
      // the tint.
      if (piece.style.color)
        c = Color(piece.style.color->r, piece.style.color->g, piece.style.color->b, piece.style.color->a * color.a) *
            tint();
      // The pen at the top of the line box; glyphs sit whole pixels from it.
      const Vec2 pen = grid.Snap({r.x + left + piece.x, r.y + r.height - top - line.top});
      face->Walk(piece.text, [&](uint32_t codePoint, int x) {
        const Glyph& g = face->Get(codePoint);
        if (!g.piece) return;
        const Rect& uv = g.piece->uv;
        const float w = g.width * grid.unit.x, h = g.height * grid.unit.y;
        // The glyph's top is measured down from the pen, whereas the quad starts at its bottom
        // edge, so the height is subtracted as well. The texture's vertical coordinate is flipped
        // likewise: y 0.25 with height 0.125 becomes 1 - 0.25 - 0.125 = 0.625.
        AddQuad(out.For(g.piece->page), {pen.x + (x + g.left) * grid.unit.x, pen.y - g.top * grid.unit.y - h, w, h},
                {uv.x, 1 - uv.y - uv.height, uv.width, uv.height}, c);
      });
    }
  }
}

Text* CreateWorldText(GameObject* parent, std::string content, const WorldTextSettings& settings, Engine& engine) {
  GameObject* o = CreateUiObject("WorldText", parent, engine);
  // The size below is in canvas units and shrinks with this scale: a width of 200 at 0.01 spans 2
  // units of the parent's space.
  o->transform().SetLocalScale({settings.unitsPerCanvasUnit, settings.unitsPerCanvasUnit, 1});
  AsRectTransform(&o->transform())->SetSizeDelta(settings.size);
  o->AddComponent<Canvas>(CanvasSettings{.renderMode = RenderMode::WorldSpace,
                                         .sortingOrder = settings.sortingOrder,
                                         .sortingLayer = settings.sortingLayer});
  // The text goes on the same object as its canvas, so each world label carries its own sorting
  // layer and order.
  return o->AddComponent<Text>(std::move(content), settings.text, settings.color);
}

}  // namespace engine
