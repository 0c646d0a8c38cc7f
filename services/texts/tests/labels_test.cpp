// Labels: what they show, and that they follow the language.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "services/texts/set_text.h"
#include "services/texts/tests/texts_test_util.h"

namespace cloudhop {
namespace {

using testing::TextsWorld;

// GoogleTest names the suite after the fixture class, so this empty subclass is what groups these
// tests under Labels.
class Labels : public TextsWorld {};

TEST_F(Labels, EveryLabelFollowsALanguageChangeOnTheNextFrame) {
  SetDevice("en");
  AddContainer();
  SetText* hello = AddLabel({.textCode = "HELLO"});
  SetText* bye = AddLabel({.textCode = "BYE"});
  SetText* shout = AddLabel({.textCode = "HELLO", .toUpperCase = true});
  Step();
  ASSERT_EQ(Shown(hello), "Hello");
  // Changes the container's language without touching a label; each SetText notices the difference
  // in its next Update, hence the unchanged text until Step.
  ChangeLanguage(LanguageCode::RU);
  EXPECT_EQ(Shown(hello), "Hello") << "labels change in their own frame, not inside the call";
  Step();
  EXPECT_EQ(Shown(hello), "Привет");
  EXPECT_EQ(Shown(bye), "Пока");
  // Upper-casing is done on the shown language's text after the lookup, so it has to work on
  // multi-byte UTF-8 letters, not just on ASCII.
  EXPECT_EQ(Shown(shout), "ПРИВЕТ") << "upper case also for Cyrillic";
  ChangeLanguage(LanguageCode::LAT);
  Step();
  EXPECT_EQ(Shown(hello), "Hola che");
  EXPECT_EQ(hello->GetRawText(), "Hola che");
}

TEST_F(Labels, ShowWhatTheTableHas) {
  SetDevice("fr");
  AddContainer();
  SetText* missing = AddLabel({.textCode = "NOT_THERE"});
  // An empty code is written as "Missing" in Awake, with no table lookup, whereas the unknown code
  // above goes through the table and gets its "Key Not Found" text.
  SetText* noCode = AddLabel({});
  SetText* lines = AddLabel({.textCode = "TWO_LINES"});
  Step();
  EXPECT_EQ(Shown(missing), "NOT_THERE Key Not Found");
  EXPECT_EQ(Shown(noCode), "Missing");
  EXPECT_EQ(Shown(lines), "Un\r\nDeux") << "<br> is drawn as a line break";
  EXPECT_EQ(lines->GetRawText(), "Un<br>Deux") << "the raw text keeps the table's form";
  // The change does make this label call Refresh, which records German and returns before writing
  // anything.
  ChangeLanguage(LanguageCode::DE);
  Step();
  EXPECT_EQ(Shown(noCode), "Missing") << "a label without a code stays Missing in every language";
}

TEST_F(Labels, WorldTextOnAMovingObjectFollowsTheLanguageToo) {
  SetDevice("en");
  AddContainer();
  engine::GameObject* balloon = engine().CreateObject("Balloon");
  engine::Text* letter = engine::CreateWorldText(balloon, "", {}, engine());
  // SetText goes on the object that holds the Text, not on the balloon, because Awake looks for
  // the label on its own object.
  SetText* label = letter->gameObject().AddComponent<SetText>(SetTextSettings{.textCode = "HELLO"});
  Step();
  EXPECT_EQ(Shown(label), "Hello");
  ChangeLanguage(LanguageCode::RU);
  Step();
  EXPECT_EQ(letter->text, "Привет") << "the world label is written like any other";
}

TEST_F(Labels, LabelMadeBeforeTheContainerWaitsForIt) {
  SetDevice("it");
  SetText* early = AddLabel({.textCode = "BYE"});
  // With no container, Awake leaves the label cleared and each Update tries again; several frames
  // show that waiting writes nothing.
  Step(3);
  EXPECT_EQ(Shown(early), "");
  AddContainer();
  // One frame is enough, because Update keeps calling Refresh until it has met a container.
  Step();
  EXPECT_EQ(Shown(early), "Ciao ciao");
}

TEST_F(Labels, MissingTableShowsEveryCodeWithOneError) {
  RemoveTable("Texts");
  // Capturing starts before the container is added, since the table is loaded, and its error
  // logged, when the container wakes.
  engine::LogCapture log;
  AddContainer();
  SetText* a = AddLabel({.textCode = "HELLO"});
  SetText* b = AddLabel({.textCode = "BYE"});
  // Two labels over two frames: an error logged per label or per frame would push the count past
  // 1.
  Step(2);
  EXPECT_EQ(Shown(a), "HELLO Key Not Found");
  EXPECT_EQ(Shown(b), "BYE Key Not Found");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(Labels, UnreadableTableShowsEveryCodeWithOneError) {
  // The length is passed because the data ends in three zero bytes; without it the string would
  // stop after 8 of its 11 bytes.
  WriteTable("Texts", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
  engine::LogCapture log;
  AddContainer();
  SetText* a = AddLabel({.textCode = "HELLO"});
  Step();
  EXPECT_EQ(Shown(a), "HELLO Key Not Found");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(Labels, AutoSizeFitterGivesTheParentTheLabelsHeight) {
  AddContainer();
  engine::GameObject* box = engine::CreateUiObject("Box", nullptr, engine());
  // Box and label differ in both width and height, so the test can tell taking the height alone
  // from copying the whole size.
  engine::AsRectTransform(&box->transform())->SetSizeDelta({400, 50});
  engine::GameObject* labelObject = engine::CreateUiObject("Label", box, engine());
  engine::AsRectTransform(&labelObject->transform())->SetSizeDelta({300, 180});
  // The Text is added before SetText, which looks for it once, on waking.
  labelObject->AddComponent<engine::Text>();
  labelObject->AddComponent<SetText>(SetTextSettings{.textCode = "HELLO", .autoSizeFitter = true});
  engine::LogCapture log;
  // The resize waits for the end of the frame, so a full frame must run before the box is
  // measured.
  Step();
  const engine::Vec2 size = engine::AsRectTransform(&box->transform())->size();
  EXPECT_FLOAT_EQ(size.x, 400) << "the parent keeps its own width";
  EXPECT_FLOAT_EQ(size.y, 180) << "and takes the label's height";
  // Only a part is matched because std::to_string writes the float as 180.000000.
  EXPECT_TRUE(log.ContainsPart("180")) << "the height is written to the debug log";
}

}  // namespace
}  // namespace cloudhop
