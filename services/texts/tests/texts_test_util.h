/*
 * Gives each test its own temporary folder, in-memory preferences and engine, all through the
 * TextsWorld fixture. Its constructor points the global resource, preference and log settings at
 * them, and its destructor undoes this after the engine is gone. A test writes its tables and sets
 * the device language first, then adds a container and labels, and moves time on with Step.
 */
#pragma once
// A small world for text tests: an engine, in-memory preferences, a resource
// folder holding the tables the test writes, and a settable device language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/ui/text.h"
#include "services/texts/game_texts_container.h"
#include "services/texts/language.h"
#include "services/texts/set_text.h"

namespace cloudhop::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// LAT differs from ES in HELLO and BYE, so a test can tell which of the two was read; TWO_LINES is
// the same in both.
inline constexpr std::string_view kSmallTable =
    "Code,EN,ES,FR,PT,IT,RU,DE,LAT\n"
    "HELLO,Hello,Hola,Bonjour,Olá,Ciao,Привет,Hallo,Hola che\n"
    "BYE,Bye,Adiós,Salut,Tchau,Ciao ciao,Пока,Tschüss,Chau\n"
    "TWO_LINES,One<br>Two,Uno<br>Dos,Un<br>Deux,Um<br>Dois,Uno<br>Due,Один<br>Два,Eins<br>Zwei,Uno<br>Dos\n";

class TextsWorld : public ::testing::Test {
 protected:
  TextsWorld() {
    engine::Log::SetEcho(false);
    // The process id keeps test programs that run side by side out of each other's folders, and
    // the test name separates the tests within one program.
    dir_ = std::filesystem::temp_directory_path() / ("cloudhop_texts_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Resources::SetRoot(dir_);
    prefs_ = engine::PrefsStore::InMemory();
    // Prefs gets a plain pointer while prefs_ keeps ownership, so the destructor must unset it
    // before the store goes.
    engine::Prefs::Use(prefs_.get());
    WriteTable("Texts", kSmallTable);
  }
  ~TextsWorld() override {
    // The engine goes first, so its components are destroyed while the preferences and the
    // resource root are still in place.
    engine_.reset();
    SetDeviceLanguageProvider(nullptr);
    engine::Prefs::Use(nullptr);
    engine::Resources::SetRoot({});
    std::filesystem::remove_all(dir_);
    engine::Log::SetEcho(true);
  }

  void WriteTable(const std::string& name, std::string_view csv) {
    // The temporary stream closes at the end of the statement, so the file is complete when a
    // container reads it. An existing table of that name is replaced.
    std::ofstream(dir_ / (name + ".csv"), std::ios::binary) << csv;
  }
  void RemoveTable(const std::string& name) { std::filesystem::remove(dir_ / (name + ".csv")); }
  void SetDevice(std::string language, std::string country = "") {
    // The strings are captured by value because the provider is called after this method has
    // returned.
    SetDeviceLanguageProvider([language, country] { return DeviceLocale{language, country}; });
  }

  engine::Engine& engine() { return *engine_; }
  GameTextsContainer* AddContainer() { return engine_->CreateObject("Texts")->AddComponent<GameTextsContainer>(); }
  SetText* AddLabel(SetTextSettings settings, engine::Text** label = nullptr) {
    // Reads textCode before `settings` is moved from below.
    engine::GameObject* o = engine_->CreateObject("Label " + settings.textCode);
    engine::Text* text = o->AddComponent<engine::Text>();
    if (label) *label = text;
    return o->AddComponent<SetText>(std::move(settings));
  }
  static const std::string& Shown(const SetText* label) {
    return label->gameObject().GetComponent<engine::Text>()->text;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step(kFrame);
  }
  // A restart: a fresh engine over the same preferences.
  void Restart() {
    // The old engine is destroyed before the new one is built, so two never exist at once and the
    // old containers are gone first.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::PrefsStore> prefs_;
  // Declared after prefs_, so it would also be destroyed before it.
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace cloudhop::testing
