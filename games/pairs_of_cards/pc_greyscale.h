#pragma once
// The greyscale drawing of card faces: a grey copy of each face, made once on
// the CPU (luminance, alpha kept) and shared by every card showing that face.
#include <map>
#include <memory>

#include "platform/render/texture.h"

namespace cloudhop {

class PC_GreyscaleMaterial {
 public:
  // The grey copy of `face` (nullptr for nullptr).
  std::shared_ptr<engine::Texture> Apply(const std::shared_ptr<engine::Texture>& face);
  static engine::Pixels Greyscale(const engine::Pixels& colour);

 private:
  struct Entry {
    std::shared_ptr<engine::Texture> source;  // held, so the key stays this texture's
    std::shared_ptr<engine::Texture> grey;
  };
  std::map<const engine::Texture*, Entry> cache_;
};

}  // namespace cloudhop
