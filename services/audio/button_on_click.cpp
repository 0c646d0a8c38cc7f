#include "services/audio/button_on_click.h"

#include "platform/core/log.h"

namespace cloudhop {

void ButtonOnClick::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("\"" + name() + "\" has a click behaviour but no button");
    return;
  }
  button->onClick.Add([this] { OnClick(); }, this);
}

// The button may outlive this behaviour; its listener must not call into a dead one.
void ButtonOnClick::OnDestroy() {
  if (button) button->onClick.RemoveOwner(this);
}

void ButtonPlayClip::OnClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(audioClip, 1, true);
}

}  // namespace cloudhop
