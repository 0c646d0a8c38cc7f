/*
 * Assembles the run-long service objects and puts their instancers into a scene. AddRunLongObjects
 * builds no services itself: it hands the two Build functions over as templates, which the
 * instancers call only when no earlier object is found. The order of AddComponent calls matters,
 * because some behaviours depend on what was added before them.
 */
#include "app/run_services.h"

#include <string>

#include "app/back_button.h"
#include "app/persistence.h"
#include "app/session.h"
#include "services/analytics/event_manager.h"
#include "services/analytics/lumen_manager.h"
#include "services/audio/audio_manager.h"
#include "services/texts/game_texts_container.h"
#include "services/texts/texts_parental.h"

namespace cloudhop {

void AdvertisingManager::Awake() { engine::Advertising::Use(&ads_); }

void AdvertisingManager::OnDestroy() {
  // Clears the global pointer only while it still points at this object's own ads_. Leaving it set
  // would dangle, and clearing it regardless would switch off advertising that another manager has
  // installed.
  if (engine::Advertising::Instance() == &ads_) engine::Advertising::Use(nullptr);
}

void LanguageOverride::Awake() {
  if (GameTextsContainer* main = GameTextsContainer::Instance()) main->language_ = language_;
  if (GameTextsContainerParental* parental = GameTextsContainerParental::Instance())
    parental->language_ = ParentalLanguageFor(language_);
}

engine::GameObject* BuildGameServices(engine::GameObject* parent, const ShellContent& content) {
  engine::GameObject* services = engine::CreateObject(std::string(kGameServicesName), parent);
  services->AddComponent<PersistentObject>();
  // The session manager first: it must hear the load of the scene that creates it.
  services->AddComponent<CloudhopGameManager>();
  services->AddComponent<AudioManager>();
  services->AddComponent<GameTextsContainer>();
  services->AddComponent<GameTextsContainerParental>();
  // Comes after both texts containers, because its Awake writes into their instances and skips one
  // that does not exist yet.
  if (content.language) services->AddComponent<LanguageOverride>(*content.language);
  services->AddComponent<EventManager>();
  services->AddComponent<LumenManager>();
  return services;
}

engine::GameObject* BuildAdvertising(engine::GameObject* parent) {
  engine::GameObject* advertising = engine::CreateObject(std::string(kAdvertisingName), parent);
  advertising->AddComponent<DDOL>();  // first: a second copy goes before anything on it wakes
  advertising->AddComponent<UniqueNamedObject>();
  advertising->AddComponent<AdvertisingManager>();
  return advertising;
}

void AddRunLongObjects(engine::Engine& engine, const ShellContent& content) {
  // The template captures content by value, so it does not depend on how long the caller's
  // reference lives.
  engine.CreateObject("GameServicesInstancer")
      ->AddComponent<PersistentObjectInstancer>(PersistentObjectInstancerSettings{
          .persistentObject = [content](engine::GameObject* parent) { return BuildGameServices(parent, content); }});
  // The search compares object names, so templateName uses the same constant that BuildAdvertising
  // gives its object.
  engine.CreateObject("AdvertisingInstancer")
      ->AddComponent<UniqueNamedObjectInstancer>(UniqueNamedObjectInstancerSettings{
          .uniqueNamedObject = BuildAdvertising, .templateName = std::string(kAdvertisingName)});
  engine.CreateObject("BackButtonManager")->AddComponent<BackButtonManager>();
}

}  // namespace cloudhop
