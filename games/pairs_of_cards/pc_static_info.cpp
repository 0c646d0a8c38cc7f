#include "games/pairs_of_cards/pc_static_info.h"

#include "platform/prefs/prefs.h"

namespace cloudhop {

int PC_StaticInfo::LoadLvlNum() {
  targetLevel = engine::Prefs::GetInt(LevelKey(), 0);
  return targetLevel;
}

void PC_StaticInfo::SaveLevel(int _level) {
  engine::Prefs::SetInt(LevelKey(), _level);
  engine::Prefs::Save();
}

}  // namespace cloudhop
