#pragma once
// Things a canvas draws: plain and textured images (simple, nine-slice,
// filled), raw images with a texture window, and rectangle masks. Sizes are
// canvas units; texture rectangles and borders are texture pixels.
// Graphics share textures through std::shared_ptr and own nothing else.
#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/core/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/layout.h"
#include "platform/ui/mesh.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  // Takes touches (even when fully transparent: a clear image is a blocker).
  bool raycastTarget = true;
  // 0: the whole rectangle takes touches. Above 0: only where the picture's
  // alpha (0..1) reaches it, so a finger on a hole reaches what lies below.
  float alphaHitTestMinimumThreshold = 0;

  RectTransform& rectTransform() const { return EnsureRectTransform(gameObject()); }
  // A second colour multiplied in by buttons (press and disabled tints).
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  Color drawColor() const { return color * tint_; }

  // Appends the triangles, local to the rectangle, coloured drawColor().
  virtual void Populate(UiMeshList& out) = 0;
  // Whether a local point inside the rectangle takes a touch.
  virtual bool HitTest(Vec2 local) const { return rectTransform().rect().Contains(local); }

 private:
  Color tint_ = Color::White();
};

enum class ImageType { Simple, Sliced, Filled, Tiled };

// Colours blended from the rectangle's top edge to its bottom edge.
struct VerticalGradient {
  Color top, bottom;
};

class Image : public Graphic, public ILayoutSource {
 public:
  Image() = default;
  explicit Image(std::shared_ptr<Texture> picture, Color tint = Color::White()) : texture(std::move(picture)) {
    color = tint;
  }

  std::shared_ptr<Texture> texture;    // nullptr: a plain colour rectangle
  std::optional<SDL_Rect> sourceRect;  // texture pixels, origin top-left (an atlas window)
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;  // Simple and Filled: fit the picture's shape, placed by the pivot
  Padding border;               // Sliced: texture pixels kept unstretched at each edge
  float borderScale = 1;        // Sliced: canvas units per border pixel
  bool fillCenter = true;       // Sliced
  FillSettings fill;            // Filled: method, origin, amount 0..1, clockwise
  // Tiled: one repeat is the picture's pixel size divided by this, in canvas
  // units; Sliced: the borders shrink by it too (a denser picture).
  float pixelsPerUnitMultiplier = 1;
  // Multiplied into the colour by height in the rectangle: a sky needs no
  // screen-sized picture (without a texture it is drawn from the plain white one).
  std::optional<VerticalGradient> gradient;

  void SetTexture(std::shared_ptr<Texture> picture, std::optional<SDL_Rect> source = std::nullopt);
  // The picture's (or source window's) size in pixels; 0 without a texture.
  Vec2 nativeSize() const;
  void SetNativeSize();
  // Tiled: the size of one repeat (canvas units) and how many repeats cover the rectangle.
  Vec2 tileSize() const;
  Vec2 tileRepeat() const;

  void Populate(UiMeshList& out) override;
  // The triangles of Populate in opaque white, whatever the colour (a mask's shape).
  void PopulateShape(UiMeshList& out);
  bool HitTest(Vec2 local) const override;
  LayoutSizes LayoutSizesAlong(int axis) override;
  // The texture pixel (from the top-left) drawn at a local point, or nullopt
  // where the image draws nothing there (a filled image counts as whole).
  std::optional<Vec2> PixelAt(Vec2 local) const;

 private:
  float densityMultiplier() const;
  float borderUnit() const;  // Sliced: canvas units per border pixel
  Rect UvRect() const;
  Rect DrawnRect(const RectTransform& rt, Vec2 nativeSize) const;
  void PopulateMesh(UiMesh& mesh, Color c);
};

// A texture drawn through a window of it: uvRect (0..1 from the bottom-left)
// picks the part shown; outside 0..1 the picture repeats.
class RawImage : public Graphic {
 public:
  RawImage() = default;
  explicit RawImage(std::shared_ptr<Texture> picture) : texture(std::move(picture)) {}
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};
  void Populate(UiMeshList& out) override;
  bool HitTest(Vec2 local) const override;
};

// Clips everything below it to its rectangle (drawing and touches). Padding
// shrinks the clip inwards. Rotation is ignored: the clip is the bounding box.
class RectMask2D : public Behaviour {
 public:
  Padding padding;
};

// A mask with its own picture: clips like RectMask2D; the graphic on the same
// object is drawn only when showMaskGraphic.
class Mask : public RectMask2D {
 public:
  bool showMaskGraphic = true;
};

// A mask in the shape of the picture of the Image on its own object: what
// lies below it is drawn only where that picture is opaque (soft edges fade
// it), inside the image's rectangle, and takes touches only where the
// picture's alpha reaches alphaHitThreshold. The image itself is drawn only
// when showMaskGraphic. Inside several, drawing goes through the innermost
// (all of them still clip to their rectangles and test touches).
class AlphaMask : public Behaviour {
 public:
  bool showMaskGraphic = true;
  float alphaHitThreshold = 0.5f;
  // Enabled masks in the process: the UI's walk looks for masks only while there are any.
  static int enabledCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// A full-screen (parent-filling) clear image that takes every touch below the
// ones drawn after it.
GameObject* CreateBlocker(GameObject* parent, Color color = Color::Clear());

}  // namespace engine
