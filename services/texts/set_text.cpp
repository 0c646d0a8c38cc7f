/*
 * Fills a label from the texts container and refills it when the language changes. Awake finds the
 * label and makes a first attempt; Update calls Refresh until one attempt has met a container, and
 * after that only when the container's language differs from the one last used. Text is written
 * through Apply, which also starts the parent's resize when asked.
 */
#include "services/texts/set_text.h"

#include "platform/core/log.h"
#include "platform/ui/rich_text.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {

std::string LabelText(const std::string& text) {
  std::string out = Texts::FormatText(text);
  // The replacement holds real control characters and no backslash, so it cannot form a new match
  // and the loop ends.
  for (size_t at; (at = out.find("\\r\\n")) != std::string::npos;) out.replace(at, 4, "\r\n");
  return out;
}

void SetText::Awake() {
  label_ = GetComponent<engine::Text>();
  _rt = engine::AsRectTransform(&transform());
  Apply("");
  if (textCode.empty()) {
    Apply("Missing");
    textChanged = true;
  } else {
    Refresh();
  }
}

void SetText::Update() {
  const GameTextsContainer* container = GameTextsContainer::Instance();
  if (!textChanged || (container && container->language_ != language_)) Refresh();
}

void SetText::Refresh() {
  const GameTextsContainer* container = GameTextsContainer::Instance();
  if (!container) return;
  language_ = container->language_;
  // Set before the empty-code return, so that Update stops retrying for such labels too.
  textChanged = true;
  // A label without a code stays "Missing" in every language.
  if (textCode.empty()) return;
  std::string text = container->texts_.GetText(language_, textCode);
  if (toUpperCase) text = engine::ToUpperUtf8(text);
  text_ = text;
  Apply(text_);
}

void SetText::Apply(const std::string& text) {
  if (engine::Text* label = label_.get()) label->text = LabelText(text);
  if (autoSizeFitter) StartRoutine(ResizeParent());
}

engine::Routine SetText::ResizeParent() {
  co_await engine::EndOfFrame();
  // Looked up after the wait, because the object may be gone by the end of the frame.
  engine::RectTransform* rt = _rt.get();
  if (!rt) co_return;
  const float height = rt->rect().height;
  engine::Log::Info(std::to_string(height));
  if (engine::RectTransform* parent = rt->parentRectTransform()) parent->SetSize({parent->rect().width, height});
}

}  // namespace cloudhop
