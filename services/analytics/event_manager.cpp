/*
 * Turns one Send call into up to two outgoing events, one for each service. Parameters are first
 * converted to the engine's form, and that one list then serves both sides. The analytics side
 * passes through LumenManager, while the attribution side goes straight to the current backend
 * with repeated names merged. Without a LumenManager the analytics copy is dropped with a warning,
 * and attribution still goes out.
 */
#include "services/analytics/event_manager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "services/analytics/lumen_manager.h"

namespace cloudhop {
namespace {

LumenManager* Lumen(std::string_view eventName) {
  LumenManager* lumen = LumenManager::Instance();
  if (!lumen) engine::Log::Warning("no LumenManager: \"" + std::string(eventName) + "\" is not sent to analytics");
  return lumen;
}

std::vector<engine::EventParam> Converted(const std::vector<EventManager::Parameter>& parameters) {
  std::vector<engine::EventParam> out;
  // The conversion operator is explicit, so the cast is required. Empty results are skipped, so
  // the output can be shorter than the input but keeps its order.
  for (const auto& p : parameters)
    if (auto converted = static_cast<std::optional<engine::EventParam>>(p)) out.push_back(std::move(*converted));
  return out;
}

// A repeated name keeps its first place and takes the last value.
std::vector<engine::EventParam> Dictionary(std::vector<engine::EventParam> converted) {
  std::vector<engine::EventParam> out;
  for (auto& p : converted) {
    // For game_name=Piano, ratio=0.5, game_name=Paint the third entry finds the first and
    // overwrites its value, giving game_name=Paint, ratio=0.5.
    auto same = std::find_if(out.begin(), out.end(), [&](const engine::EventParam& o) { return o.name == p.name; });
    if (same == out.end())
      out.push_back(std::move(p));
    else
      same->value = std::move(p.value);
  }
  return out;
}

}  // namespace

EventManager::Parameter::Parameter(std::string name, std::string value)
    : eventName(std::move(name)), eventValue(std::move(value)), type_(Type::Text) {}
EventManager::Parameter::Parameter(std::string name, double value)
    : eventName(std::move(name)), eventValue(value), type_(Type::Float) {}
EventManager::Parameter::Parameter(std::string name, int64_t value)
    : eventName(std::move(name)), eventValue(value), type_(Type::Integer) {}

// The tag and the stored alternative must agree. eventValue is public and can be reassigned
// without touching type_; get_if then yields null and the result is empty instead of a value of
// the wrong kind.
EventManager::Parameter::operator std::optional<engine::EventParam>() const {
  switch (type_) {
    case Type::Text:
      if (auto* text = std::get_if<std::string>(&eventValue)) return engine::EventParam{eventName, *text};
      break;
    case Type::Float:
      if (auto* real = std::get_if<double>(&eventValue)) return engine::EventParam{eventName, *real};
      break;
    case Type::Integer:
      if (auto* whole = std::get_if<int64_t>(&eventValue)) return engine::EventParam{eventName, *whole};
      break;
    case Type::None:
      break;
  }
  return std::nullopt;
}

void EventManager::Send(std::string_view eventName, const std::vector<Parameter>& parameters) {
  std::vector<engine::EventParam> converted = Converted(parameters);
  if (sendToAnalytics_) {
    // LogEvent takes its list by value, so this call copies converted and leaves it whole for the
    // attribution branch, which moves from it. The analytics branch must therefore stay first.
    if (LumenManager* lumen = Lumen(eventName)) lumen->LogEvent(eventName, converted);
  }
  if (sendToAttribution_) {
    std::vector<engine::EventParam> dictionary = Dictionary(std::move(converted));
    engine::Analytics::Current().LogEvent(engine::Channel::Attribution, eventName, dictionary);
  }
}

void EventManager::Send(std::string_view eventName) {
  if (sendToAnalytics_) {
    if (LumenManager* lumen = Lumen(eventName)) lumen->LogEvent(eventName);
  }
  if (sendToAttribution_) engine::Analytics::Current().LogEvent(engine::Channel::Attribution, eventName, {});
}

void EventManager::Send(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue) {
  Send(eventName, {Parameter(std::string(parameterName), std::string(parameterValue))});
}

}  // namespace cloudhop
