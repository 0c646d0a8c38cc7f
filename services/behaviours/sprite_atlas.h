#pragma once
// Picture atlases and the scene's database of them by kind.
//
// A SpriteAtlas is a named set of pictures (one texture each, or windows of
// one texture). SpriteAtlasDatabase (the last one created is Instance())
// keeps each kind's pictures sorted by name; indexes below refer to that
// order. Lookups that cannot be answered log a warning and give an empty
// Sprite or list.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "services/behaviours/sprite.h"

namespace cloudhop {

class SpriteAtlas {
 public:
  SpriteAtlas(std::string name, std::vector<Sprite> sprites) : name_(std::move(name)), sprites_(std::move(sprites)) {}
  // Every PNG directly in a resource folder, one picture each, named by file stem.
  static std::shared_ptr<SpriteAtlas> FromFolder(std::string_view folder);

  const std::string& name() const { return name_; }
  const std::vector<Sprite>& GetSprites() const { return sprites_; }
  // The picture of that name, or nullptr.
  const Sprite* GetSprite(std::string_view spriteName) const;
  int spriteCount() const { return static_cast<int>(sprites_.size()); }

 private:
  std::string name_;
  std::vector<Sprite> sprites_;
};

enum class AtlasType {
  Objects_Default,
  Objects_Hollow,
  Objects_Traced,
  Shapes_Color,
  Shapes_White,
  Puzzles,
  Jigsaw_Masks_06,
  Jigsaw_Masks_09,
  Jigsaw_Masks_12,
  Jigsaw_Masks_24,
  Jigsaw_Shadings,
  Domino_Drawings_1,
  Domino_Drawings_2,
  Domino_Drawings_3,
  Domino_Drawings_4,
  Domino_Numbers,
};
constexpr int EnumCount(AtlasType) { return 16; }

struct AtlasReference {
  std::shared_ptr<const SpriteAtlas> Atlas;
  AtlasType Type = AtlasType::Objects_Default;
};

struct SpriteAtlasDatabaseSettings {
  std::vector<AtlasReference> _atlases;  // a later reference of a kind replaces an earlier one
};

class SpriteAtlasDatabase : public engine::Behaviour, public SpriteAtlasDatabaseSettings {
 public:
  SpriteAtlasDatabase() = default;
  explicit SpriteAtlasDatabase(SpriteAtlasDatabaseSettings settings)
      : SpriteAtlasDatabaseSettings(std::move(settings)) {}

  static SpriteAtlasDatabase* Instance();

  const std::vector<Sprite>& GetSpriteList(AtlasType atlasType) const;
  int GetObjectsCount(AtlasType atlasType) const;
  Sprite GetSprite(int spriteId, AtlasType atlasType) const;
  Sprite GetRandomSprite(AtlasType atlasType) const;
  // `numberOfSprites` distinct pictures in the order drawn. Asking for more
  // than the kind holds gives all of them, shuffled, and a warning.
  std::vector<Sprite> GetRandomSpriteList(int numberOfSprites, AtlasType atlasType) const;
  std::vector<Sprite> GetSpriteList(const std::vector<int>& spriteIds, AtlasType atlasType) const;

  std::map<AtlasType, std::vector<Sprite>> _spriteListDict;

 protected:
  void Awake() override;

 private:
  const std::vector<Sprite>* Find(AtlasType atlasType) const;
};

enum class AtlasImageType { Image = 0, Sprite = 1 };

struct LoadSpriteFromAtlasSettings {
  std::shared_ptr<const SpriteAtlas> _atlas;
  AtlasImageType _imageType = AtlasImageType::Image;
};

// Before its first frame, swaps its picture (UI image or world sprite) for
// the atlas picture of the same name.
class LoadSpriteFromAtlas : public engine::Behaviour, public LoadSpriteFromAtlasSettings {
 public:
  LoadSpriteFromAtlas() = default;
  explicit LoadSpriteFromAtlas(LoadSpriteFromAtlasSettings settings)
      : LoadSpriteFromAtlasSettings(std::move(settings)) {}

 protected:
  void Start() override;
};

}  // namespace cloudhop
