#pragma once
// The objects that serve the whole run and how every scene gets them.
//
// "GameServices" (a PersistentObject) carries the session manager, audio,
// texts and analytics; "Advertising" (a DDOL and a UniqueNamedObject) carries
// the advertising; "BackButtonManager" manages itself. AddRunLongObjects puts
// their instancers and a back-key manager at the start of the active scene,
// so opening any scene first still gives exactly one of each.
#include <optional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "services/texts/language.h"

namespace cloudhop {

inline constexpr std::string_view kGameServicesName = "GameServices";
inline constexpr std::string_view kAdvertisingName = "Advertising";

// What one run may change about the shell's content.
struct ShellContent {
  std::optional<double> jingleSeconds;   // nullopt: the studio jingle; else a silent one this long
  std::optional<LanguageCode> language;  // forced for this run (not stored)
};

// The advertising of this game: logs and counts, shows nothing. Installed
// while it lives.
class AdvertisingManager : public engine::Behaviour {
 public:
  const engine::LoggingAds& ads() const { return ads_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::LoggingAds ads_;
};

// Puts both texts containers in `language`, over the stored or device choice.
class LanguageOverride : public engine::Behaviour {
 public:
  explicit LanguageOverride(LanguageCode language) : language_(language) {}

 protected:
  void Awake() override;

 private:
  LanguageCode language_;
};

// The templates, as prefabs build them (parent nullptr: a root of the active scene).
engine::GameObject* BuildGameServices(engine::GameObject* parent, const ShellContent& content);
engine::GameObject* BuildAdvertising(engine::GameObject* parent);

void AddRunLongObjects(engine::Engine& engine, const ShellContent& content);

}  // namespace cloudhop
