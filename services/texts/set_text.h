#pragma once
// A text label that shows a text code of the "Texts" table in the current
// language and follows every language change on the next frame. It writes to
// the Text label on its own object. A label created before the container
// exists keeps trying each frame.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/texts/language.h"

namespace cloudhop {

struct SetTextSettings {
  std::string textCode;  // empty: the label shows "Missing"
  bool toUpperCase = false;
  bool autoSizeFitter = false;  // after each text, the parent takes the label's height
};

class SetText : public engine::Behaviour, public SetTextSettings {
 public:
  SetText() = default;
  explicit SetText(SetTextSettings settings) : SetTextSettings(std::move(settings)) {}

  // The last text taken from the table (before line breaks are applied).
  const std::string& GetRawText() const { return text_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  void Apply(const std::string& text);
  engine::Routine ResizeParent();

  engine::Handle<engine::Text> label_;
  engine::Handle<engine::RectTransform> _rt;
  std::string text_;
  LanguageCode language_ = LanguageCode::EN;
  bool textChanged = false;
};

// What a label shows for a table text: "<br>" and the escape "\r\n" (as
// four characters) become line breaks.
std::string LabelText(const std::string& text);

}  // namespace cloudhop
