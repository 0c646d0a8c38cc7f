/*
 * Runs one coroutine for both public waits, which differ only in the input state, set last and so
 * over anything the callback chose.
 */
#include "services/celebration/base_tilda_game.h"

#include "services/celebration/tutorial_manager.h"

namespace cloudhop {

void BaseTildaGame::EnableInputWhenTutorialCloses(std::function<void()> callback) {
  StartRoutine(WaitForTutorial(std::move(callback), true));
}

void BaseTildaGame::WaitForTutorialToClose(std::function<void()> callback) {
  StartRoutine(WaitForTutorial(std::move(callback), false));
}

engine::Routine BaseTildaGame::WaitForTutorial(std::function<void()> callback, bool inputAfter) {
  const TutorialManager* open = TutorialManager::Instance();
  if (open && open->TutorialIsOpen()) {
    co_await engine::WaitUntil([] {
      // Fetched anew at each check, so a manager destroyed while open ends the wait.
      const TutorialManager* tutorial = TutorialManager::Instance();
      return !tutorial || !tutorial->TutorialIsOpen();
    });
  }
  if (callback) callback();
  InputEnabled_ = inputAfter;
}

}  // namespace cloudhop
