/*
 * Keeps a view of the installed minigame table and searches it by button or by scene. Only the
 * span is stored, so the array behind it must live as long as lookups are made or returned rows
 * are used.
 */
#include "services/minigame/minigame_row.h"

#include <algorithm>
#include <string>

namespace cloudhop::minigame {
namespace {

std::span<const MinigameRow>& Table() {
  static std::span<const MinigameRow> table;
  return table;
}

template <class Field>
const MinigameRow* Find(Field field, std::string_view value) {
  auto rows = Table();
  // The member pointer picks the column to compare. With duplicate values the first row wins.
  auto it = std::find_if(rows.begin(), rows.end(), [&](const MinigameRow& row) { return row.*field == value; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const MinigameRow> Rows() { return Table(); }

void InstallRows(std::span<const MinigameRow> rows) { Table() = rows; }

const MinigameRow* RowOfButton(std::string_view buttonName) { return Find(&MinigameRow::buttonName, buttonName); }

const MinigameRow* RowOfScene(std::string_view scene) { return Find(&MinigameRow::scene, scene); }

void RegisterRow(engine::Engine& engine, const MinigameRow& row) {
  engine.RegisterScene(std::string(row.scene), [&engine, &row](engine::Scene&) {
    // Runs when the scene is built; a row without a builder leaves it empty.
    if (row.build) row.build(engine, row);
  });
}

}  // namespace cloudhop::minigame
