/*
 * Serves pictures by name from an atlas, or by number and at random from a database keyed by atlas
 * kind. The database fills its lists in Awake, and until then each lookup finds nothing. Missing
 * kinds and bad numbers log a warning and give empty results rather than failing. Separately, a
 * start-up behaviour swaps the picture an object already shows for the atlas picture of the same
 * name.
 */
#include "services/behaviours/sprite_atlas.h"

#include <algorithm>
#include <numeric>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {
namespace {

std::string KindName(AtlasType type) { return "atlas kind " + std::to_string(static_cast<int>(type)); }

// Static, so GetSpriteList can return a reference to it that outlives the call.
const std::vector<Sprite>& NoSprites() {
  static const std::vector<Sprite> none;
  return none;
}

}  // namespace

// ---- SpriteAtlas ----

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromFolder(std::string_view folder) {
  std::vector<Sprite> sprites;
  for (const std::string& name : engine::Resources::ListFolder(folder, {".png"})) sprites.push_back(Sprite::Load(name));
  // An empty folder still yields an atlas, not null; each name lookup in it then fails.
  if (sprites.empty()) engine::Log::Warning("atlas folder \"" + std::string(folder) + "\" has no pictures");
  return std::make_shared<SpriteAtlas>(std::string(folder), std::move(sprites));
}

// The result points into the atlas's own list, so it must not outlive the atlas. With duplicate
// names the first wins.
const Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
  for (const Sprite& s : sprites_)
    if (s.name == spriteName) return &s;
  return nullptr;
}

// ---- SpriteAtlasDatabase ----

SpriteAtlasDatabase* SpriteAtlasDatabase::Instance() { return LastCreated<SpriteAtlasDatabase>::Get(); }

void SpriteAtlasDatabase::Awake() {
  LastCreated<SpriteAtlasDatabase>::Set(this);
  for (const AtlasReference& ref : _atlases) {
    if (!ref.Atlas) {
      engine::Log::Warning("SpriteAtlasDatabase: no atlas given for " + KindName(ref.Type));
      continue;
    }
    std::vector<Sprite> sprites = ref.Atlas->GetSprites();
    // Picture ids are positions in this sorted list, so adding or renaming a picture can shift the
    // others' ids. Names compare as text: "item10" comes before "item2".
    std::stable_sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
    // A kind listed twice keeps only the later atlas's pictures.
    _spriteListDict[ref.Type] = std::move(sprites);
  }
}

const std::vector<Sprite>* SpriteAtlasDatabase::Find(AtlasType atlasType) const {
  auto it = _spriteListDict.find(atlasType);
  if (it != _spriteListDict.end()) return &it->second;
  engine::Log::Warning("SpriteAtlasDatabase has no " + KindName(atlasType));
  return nullptr;
}

const std::vector<Sprite>& SpriteAtlasDatabase::GetSpriteList(AtlasType atlasType) const {
  const std::vector<Sprite>* list = Find(atlasType);
  return list ? *list : NoSprites();
}

int SpriteAtlasDatabase::GetObjectsCount(AtlasType atlasType) const {
  return static_cast<int>(GetSpriteList(atlasType).size());
}

Sprite SpriteAtlasDatabase::GetSprite(int spriteId, AtlasType atlasType) const {
  const std::vector<Sprite>& list = GetSpriteList(atlasType);
  // With 5 pictures, ids 0 to 4 are valid; -1 or 5 gives an empty sprite.
  if (spriteId >= 0 && spriteId < static_cast<int>(list.size())) return list[spriteId];
  engine::Log::Warning("SpriteAtlasDatabase: no picture " + std::to_string(spriteId) + " in " + KindName(atlasType));
  return {};
}

Sprite SpriteAtlasDatabase::GetRandomSprite(AtlasType atlasType) const {
  const std::vector<Sprite>& list = GetSpriteList(atlasType);
  // Checked first because an empty list has no index to draw.
  if (list.empty()) return {};
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

std::vector<Sprite> SpriteAtlasDatabase::GetRandomSpriteList(int numberOfSprites, AtlasType atlasType) const {
  const std::vector<Sprite>& list = GetSpriteList(atlasType);
  const int count = static_cast<int>(list.size());
  if (numberOfSprites > count) {
    engine::Log::Warning("SpriteAtlasDatabase: " + std::to_string(numberOfSprites) + " pictures asked, " +
                         KindName(atlasType) + " has " + std::to_string(count) + "; giving them all");
    numberOfSprites = count;
  }
  // Drawing without replacement: the first n places of a forward shuffle.
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::vector<Sprite> out;
  for (int i = 0; i < numberOfSprites; ++i) {
    // Places before i are already drawn, so the pick comes from i onwards and no list entry
    // repeats. With 5 pictures and 3 asked, the picks come from places 0-4, 1-4 and 2-4.
    std::swap(order[i], order[engine::Random::Range(i, count)]);
    out.push_back(list[order[i]]);
  }
  return out;
}

std::vector<Sprite> SpriteAtlasDatabase::GetSpriteList(const std::vector<int>& spriteIds, AtlasType atlasType) const {
  std::vector<Sprite> out;
  // A bad id adds an empty sprite, so results stay in step with the ids.
  for (int id : spriteIds) out.push_back(GetSprite(id, atlasType));
  return out;
}

// ---- LoadSpriteFromAtlas ----

void LoadSpriteFromAtlas::Start() {
  // At most one of the two pointers is set, according to the image type.
  engine::Image* image = _imageType == AtlasImageType::Image ? GetComponent<engine::Image>() : nullptr;
  engine::SpriteRenderer* world =
      _imageType == AtlasImageType::Sprite ? GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!_atlas || (!image && !world)) {
    engine::Log::Warning("LoadSpriteFromAtlas on \"" + gameObject().name() + "\" has no atlas or no picture");
    return;
  }
  // The name comes from the texture shown now, so it must be read before ShowSprite replaces that
  // texture.
  const std::string name = SpriteNameOf(image ? image->texture.get() : world->texture.get());
  const Sprite* sprite = _atlas->GetSprite(name);
  if (!sprite) {
    engine::Log::Warning("atlas \"" + _atlas->name() + "\" has no picture \"" + name + "\"");
    return;
  }
  if (image) ShowSprite(*image, *sprite);
  if (world) ShowSprite(*world, *sprite);
}

}  // namespace cloudhop
