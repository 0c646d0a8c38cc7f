/*
 * Fits and lays out the registered canvases, then walks their object trees to hand each enabled
 * graphic to a visitor with its inherited group state, clip, masks and sort key. Drawing and hit
 * testing are two visitors on the same walk, so both see the same order and the same masks. State
 * flows from parent to child and is copied only where an object changes it. Screen positions have
 * y up during the walk and are flipped to y down when they become clip rectangles and vertices.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace engine {

UiSystem& UiSystem::Ensure(Engine& engine) {
  if (auto* ui = engine.FindSystem<UiSystem>()) return *ui;
  return engine.AddSystem<UiSystem>();
}

UiSystem* UiSystem::Find(Engine& engine) { return engine.FindSystem<UiSystem>(); }

Vec2 UiScreenSize() {
  if (Engine::HasCurrent())
    if (auto* ui = UiSystem::Find(Engine::Current())) return ui->screenSize();
  // Used when no engine is current or it has no UI system. The lookup goes through Find, so asking
  // for the size never adds a system.
  return ScreenSize();
}

Vec2 UiSystem::screenSize() const { return screenOverride_ ? *screenOverride_ : ScreenSize(); }

float UiSystem::referencePixel() const {
  Vec2 s = screenSize();
  // The tighter axis decides: a 540 x 1200 screen against the 1080 x 1920 reference gives min(0.5,
  // 0.625) = 0.5.
  return std::min(s.x / kReferenceSize.x, s.y / kReferenceSize.y);
}

void UiSystem::Register(Canvas& canvas) {
  // A second registration changes nothing, so a canvas is listed once and keeps its place among
  // canvases that sort equally.
  for (auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Handle<Canvas>& c) { return !c || c.get() == &canvas; });
}

namespace {

// Where a canvas sorts among everything drawn.
int64_t CanvasBand(const Canvas& c) {
  if (c.usesCamera()) return WorldSortKey(c.sortingLayer, c.sortingOrder);
  return UiSortKey(c.sortingOrder, 0);
}

}  // namespace

std::vector<Canvas*> UiSystem::SortedCanvases() {
  // Handles whose canvas is gone are removed first; the loop below uses each pointer without a
  // null check.
  std::erase_if(canvases_, [](const Handle<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (auto& h : canvases_) {
    Canvas* c = h.get();
    if (c->isActiveAndEnabled() && c->sortsItself()) out.push_back(c);
  }
  // The sort has to be stable: canvases in the same band stay in the order they registered.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return CanvasBand(*a) < CanvasBand(*b); });
  return out;
}

// Fits all root canvases before laying out any of them. Nested canvases that sort themselves are
// in the list too, but are passed over here. The pass number rises once per call, however many
// canvases there are.
void UiSystem::LayoutNow(bool force) {
  Vec2 screen = screenSize();
  std::vector<Canvas*> canvases = SortedCanvases();
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) c->FitToScreen(screen);
  ++layoutPass_;
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) RunLayout(c->gameObject(), force);
}

void UiSystem::OnLayout() { LayoutNow(false); }

// ---- The walk over canvases, shared by drawing and hit tests ----

namespace {

// Hit tests use this exact rectangle. The clip in WalkState holds only screen bounds, which for a
// rotated mask cover more than the mask itself.
struct MaskArea {
  const RectTransform* rect;
  Rect local;  // padded, in the mask's local space
};

// A picture mask in force: its image and where that image is drawn.
struct ShapeArea {
  Image* image;
  const AlphaMask* mask;
  Affine2 toWorld;
};

struct WalkState {
  GroupState group;
  std::optional<Rect> clip;  // engine screen pixels (y up), axis-aligned
  std::vector<MaskArea> masks;
  std::vector<ShapeArea> shapes;  // outermost first
};

// The state and matrix pointers lead into the walk's own stack frames, so a visitor must copy
// whatever it needs after it returns.
struct VisitedGraphic {
  Graphic* graphic;
  Canvas* canvas;
  const WalkState* state;
  const Affine2* toWorld;
  int64_t sortKey;
};

using GraphicVisitor = std::function<void(const VisitedGraphic&)>;

Rect ScreenBounds(const Canvas& canvas, const Affine2& toWorld, const Rect& local) {
  Vec2 corners[4] = {local.Min(), {local.x, local.y + local.height}, local.Max(), {local.x + local.width, local.y}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const Canvas::ScreenMapping toScreen = canvas.ScreenMap();
  // All four corners are mapped because rotation can make any of them the extreme one: a 100 pixel
  // square turned by 45 degrees has bounds about 141 wide.
  for (Vec2 c : corners) {
    Vec2 s = toScreen(toWorld.Apply(Vec3(c)));
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Walks one canvas depth first, parents before children. The draw index belongs to the caller,
// which lets several canvases share one count.
class Walker {
 public:
  Walker(Canvas& canvas, int64_t* drawIndex, const GraphicVisitor& visit)
      : canvas_(canvas), drawIndex_(drawIndex), visit_(visit), band_(CanvasBand(canvas)) {}

  void Run() {
    GameObject& root = canvas_.gameObject();
    WalkState state;
    Affine2 toWorld;
    if (GameObject* parent = root.parent()) {
      // A nested canvas keeps the groups and masks above it.
      state.group = GroupStateOf(*parent);
      // Climbs from the inside outwards, the reverse of Visit. The clip is an intersection, so it
      // comes out the same either way.
      for (GameObject* o = parent; o; o = o->parent())
        if (auto* m = o->GetComponent<RectMask2D>(); m && m->enabled())
          if (auto* rt = AsRectTransform(&o->transform())) AddMask(state, *rt, *m, rt->localToWorld());
      toWorld = parent->transform().localToWorld();
    }
    Visit(root, state, toWorld, true);
  }

 private:
  void AddMask(WalkState& state, const RectTransform& rt, const RectMask2D& m, const Affine2& toWorld) {
    AddClip(state, rt, m.padding, toWorld);
  }

  void AddClip(WalkState& state, const RectTransform& rt, const Padding& padding, const Affine2& toWorld) {
    Rect r = rt.rect();
    Rect padded{r.x + padding.left, r.y + padding.bottom, r.width - padding.horizontal(),
                r.height - padding.vertical()};
    // Padding larger than the rectangle gives an empty area, not a negative one: width 100 with 70
    // left and 50 right becomes 0, not -20.
    padded.width = std::max(padded.width, 0.0f);
    padded.height = std::max(padded.height, 0.0f);
    state.masks.push_back({&rt, padded});
    Rect screen = ScreenBounds(canvas_, toWorld, padded);
    state.clip = state.clip ? Intersect(*state.clip, screen) : screen;
  }

  void Visit(GameObject& object, const WalkState& above, const Affine2& parentToWorld, bool isRoot) {
    // An inactive object ends the walk for its whole subtree, while a disabled component below
    // only loses its own effect.
    if (!object.activeSelf()) return;
    if (!isRoot)
      if (auto* nested = object.GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting) return;
    auto* rt = AsRectTransform(&object.transform());
    // Has to come before localMatrix() is read, since the matrix is used for this object and
    // everything below it.
    if (rt) rt->SyncIfNeeded();
    Affine2 toWorld = parentToWorld * object.transform().localMatrix();

    // The parent's state is passed on as it is until this object adds a group or a mask. The first
    // change copies it into own, so siblings never see each other's changes.
    const WalkState* state = &above;
    WalkState own;
    bool changed = false;
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup* g) {
      if (!g->enabled()) return;
      if (!changed) own = above, changed = true;
      own.group = Combine(own.group, *g);
    });
    const RectMask2D* mask = nullptr;
    object.ForEachComponent<RectMask2D>([&](const RectMask2D* m) {
      if (m->enabled()) mask = m;
    });
    if (mask && rt) {
      if (!changed) own = above, changed = true;
      AddMask(own, *rt, *mask, toWorld);
    }
    const AlphaMask* shape = nullptr;
    // The count spares a component search on every object while no picture mask is enabled.
    if (AlphaMask::enabledCount() > 0)
      object.ForEachComponent<AlphaMask>([&](const AlphaMask* m) {
        if (m->isActiveAndEnabled()) shape = m;
      });
    Image* shapeImage = shape && rt ? object.GetComponent<Image>() : nullptr;
    if (shapeImage) {
      if (!changed) own = above, changed = true;
      // The rectangle bounds what the picture then cuts to shape. The object's own graphics get
      // this state as well, so BuildDrawCommands has to recognise the mask's own image.
      AddClip(own, *rt, {}, toWorld);
      own.shapes.push_back({shapeImage, shape, toWorld});
    }
    if (changed) state = &own;

    if (rt)
      object.ForEachComponent<Graphic>([&](Graphic* g) {
        if (!g->enabled()) return;
        // Counted before the visitor decides anything, so a graphic that is skipped still uses up
        // a number and gets the same key in drawing and in hit tests.
        int64_t index = (*drawIndex_)++;
        visit_({g, &canvas_, state, &toWorld, band_ + index});
      });
    for (size_t i = 0; i < object.children().size(); ++i) Visit(*object.children()[i], *state, toWorld, false);
  }

  Canvas& canvas_;
  int64_t* drawIndex_;
  const GraphicVisitor& visit_;
  int64_t band_;
};

void WalkCanvases(const std::vector<Canvas*>& canvases, const GraphicVisitor& visit) {
  // Overlay canvases share this count. If the first holds three graphics, numbered 0 to 2, the
  // next starts at 3 and lies above it even with an equal sorting order.
  int64_t overlayIndex = 0;
  for (Canvas* c : canvases) {
    // Camera canvases sort among sprites, with 16 bits of room inside their order.
    int64_t cameraIndex = 0;
    Walker(*c, c->usesCamera() ? &cameraIndex : &overlayIndex, visit).Run();
  }
}

// Flips to y down and rounds outwards, so partly covered pixels stay inside. On a 960 high screen,
// a clip at y 100.5 with height 50 spans 809.5 to 859.5 and becomes top 809, height 51.
std::optional<SDL_Rect> ToClip(const std::optional<Rect>& clip, float screenHeight) {
  if (!clip) return std::nullopt;
  int x0 = static_cast<int>(std::floor(clip->x)), x1 = static_cast<int>(std::ceil(clip->x + clip->width));
  int top = static_cast<int>(std::floor(screenHeight - (clip->y + clip->height)));
  int bottom = static_cast<int>(std::ceil(screenHeight - clip->y));
  return SDL_Rect{x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// A point has to pass every mask above the graphic; the first one that rejects it settles the
// answer.
bool Masked(const WalkState& state, Vec2 world) {
  for (const MaskArea& m : state.masks)
    if (!m.local.Contains(m.rect->WorldToLocal(world))) return true;
  for (const ShapeArea& s : state.shapes) {
    const Image& image = *s.image;
    if (!image.texture) continue;  // a plain rectangle: its clip said it all
    std::optional<Vec2> pixel = image.PixelAt(image.rectTransform().WorldToLocal(world));
    // A point that falls on no pixel of the picture is hidden, as is one whose alpha lies under
    // the mask's threshold.
    if (!pixel || image.texture->AlphaAt(int(pixel->x), int(pixel->y)) < s.mask->alphaHitThreshold) return true;
  }
  return false;
}

// UI triangles (local to a graphic) as game-area vertices.
void AppendScreenVertices(const std::vector<UiVertex>& from, const Canvas::ScreenMapping& toScreen,
                          const Affine2& toWorld, float screenHeight, float alpha, std::vector<Vertex>& out) {
  out.reserve(out.size() + from.size());
  for (const UiVertex& u : from) {
    Vec2 s = toScreen(toWorld.Apply(Vec3(u.position)));
    Color c = u.color;
    c.a *= alpha;
    // SDL refuses a whole draw whose texture coordinates leave 0..1, even by a rounding error.
    out.push_back({{s.x, screenHeight - s.y}, {Clamp01(u.uv.x), Clamp01(1 - u.uv.y)}, c});
  }
}

// The draw mask of a picture mask, made once per frame and shared by what it masks.
class ShapeMasks {
 public:
  explicit ShapeMasks(float screenHeight) : height_(screenHeight) {}
  std::shared_ptr<const DrawMask> For(const ShapeArea& area, Canvas& canvas) {
    // The lookup leaves an empty entry on first use, and the reference stays valid while the mask
    // is built, so the assignment at the end fills the cache.
    auto& made = made_[area.mask];
    if (made) return made;
    UiMeshList meshes;
    area.image->PopulateShape(meshes);
    auto mask = std::make_shared<DrawMask>();
    mask->texture = area.image->texture;
    for (const UiMesh& mesh : meshes.meshes) {
      // Each mesh numbers its vertices from 0. After a first mesh of 4 vertices, index 0 of the
      // second becomes 4.
      const int base = int(mask->vertices.size());
      AppendScreenVertices(mesh.vertices, canvas.ScreenMap(), area.toWorld, height_, 1, mask->vertices);
      for (int i : mesh.indices) mask->indices.push_back(base + i);
    }
    made = mask;
    return made;
  }

 private:
  float height_;
  std::map<const AlphaMask*, std::shared_ptr<const DrawMask>> made_;
};

}  // namespace

std::vector<DrawCommand> UiSystem::BuildDrawCommands() {
  std::vector<DrawCommand> commands;
  const float height = screenSize().y;
  UiMeshList meshes;
  ShapeMasks shapes(height);
  int drawn = 0;
  WalkCanvases(SortedCanvases(), [&](const VisitedGraphic& v) {
    if (v.state->group.alpha <= 0) return;
    // A missing clip means no limit, whereas a clip without area means nothing can show.
    if (v.state->clip && (v.state->clip->width <= 0 || v.state->clip->height <= 0)) return;
    if (auto* mask = v.graphic->GetComponent<Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) return;
    std::shared_ptr<const DrawMask> shape;
    if (!v.state->shapes.empty()) {
      const std::vector<ShapeArea>& all = v.state->shapes;
      // A command carries one draw mask, so the innermost picture is used. Pictures further out
      // still limit the drawing through the clip rectangles they added.
      const ShapeArea* inner = &all.back();
      // A mask's own picture is drawn as it is (or not at all), not through itself.
      if (inner->image == v.graphic) {
        if (!inner->mask->showMaskGraphic) return;
        inner = all.size() > 1 ? &all[all.size() - 2] : nullptr;
      }
      if (inner) shape = shapes.For(*inner, *v.canvas);
    }
    meshes.meshes.clear();
    v.graphic->Populate(meshes);
    std::optional<SDL_Rect> clip = ToClip(v.state->clip, height);
    const Canvas::ScreenMapping toScreen = v.canvas->ScreenMap();
    bool any = false;
    for (UiMesh& mesh : meshes.meshes) {
      if (mesh.indices.empty()) continue;
      DrawCommand cmd;
      cmd.texture = mesh.texture;
      cmd.sortKey = v.sortKey;
      cmd.clip = clip;
      cmd.mask = shape;
      // The indices can be moved out because the list is cleared before the next graphic fills it.
      // The vertices are converted to screen positions instead.
      cmd.indices = std::move(mesh.indices);
      AppendScreenVertices(mesh.vertices, toScreen, *v.toWorld, height, v.state->group.alpha, cmd.vertices);
      commands.push_back(std::move(cmd));
      any = true;
    }
    // Counts graphics, not commands: one that yields three meshes adds 1, and one without indices
    // adds 0.
    drawn += any ? 1 : 0;
  });
  drawnLastFrame_ = drawn;
  return commands;
}

void UiSystem::OnRender() {
  TrimGlyphAtlas();
  Renderer* renderer = Renderer::Current();
  if (!renderer && !keepLastFrame) return;  // nothing would see the frame
  std::vector<DrawCommand> commands = BuildDrawCommands();
  // The copy has to be taken before the loop below, which moves the commands away.
  if (keepLastFrame) lastFrame_ = commands;
  if (renderer)
    for (DrawCommand& c : commands) renderer->Submit(std::move(c));
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 screen) {
  std::vector<std::pair<RaycastResult, int64_t>> hits;
  int64_t sequence = 0;
  WalkCanvases(SortedCanvases(), [&](const VisitedGraphic& v) {
    // Numbers every visited graphic, including those that take no touches, so that hits with equal
    // sort keys can be told apart.
    ++sequence;
    Graphic* g = v.graphic;
    if (!g->raycastTarget || !v.state->group.blocksRaycasts) return;
    Vec2 world = v.canvas->ScreenToWorld(screen).xy();
    if (Masked(*v.state, world)) return;
    if (!g->HitTest(g->rectTransform().WorldToLocal(world))) return;
    hits.push_back({{&g->gameObject(), g, v.canvas, v.sortKey, screen, Vec3(world)}, sequence});
  });
  // Higher keys come first; on a tie the graphic visited later wins, since it is drawn over the
  // earlier one.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    return a.first.sortKey != b.first.sortKey ? a.first.sortKey > b.first.sortKey : a.second > b.second;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.first);
  return out;
}

std::optional<RaycastResult> UiSystem::Raycast(Vec2 screen) {
  std::vector<RaycastResult> all = RaycastAll(screen);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace engine
