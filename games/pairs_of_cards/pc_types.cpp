/*
 * Maps a card family to its name as text, with an empty string for a value outside the
 * enumeration.
 */
#include "games/pairs_of_cards/pc_types.h"

namespace cloudhop {

const char* FamilyName(PC_Families family) {
  switch (family) {
    case PC_Families::Velda:
      return "Velda";
    case PC_Families::Morrow:
      return "Morrow";
    case PC_Families::Pebbin:
      return "Pebbin";
    case PC_Families::Tarn:
      return "Tarn";
    case PC_Families::Kimbo:
      return "Kimbo";
    case PC_Families::Ruskin:
      return "Ruskin";
    case PC_Families::Talby:
      return "Talby";
  }
  // Reached only by a number outside 0 to 6 cast to the type.
  return "";
}

}  // namespace cloudhop
