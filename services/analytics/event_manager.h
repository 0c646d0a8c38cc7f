#pragma once
// EventManager: the one sender of the game's analytics events. Each event
// goes to the analytics service (through LumenManager, which holds it back
// until the service is ready) and to the attribution service (as a
// name-to-value dictionary, at once). Global through Singleton<T>; main
// thread only. The event names are in analytics_names.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/analytics.h"
#include "services/behaviours/singleton.h"

namespace cloudhop {

class EventManager : public Singleton<EventManager> {
 public:
  // One named event parameter: text, a 64-bit real or a 64-bit integer.
  // The game builds every parameter from text.
  class Parameter {
   public:
    using Value = std::variant<std::monostate, std::string, double, int64_t>;

    Parameter() = default;  // holds nothing; converts to nothing
    Parameter(std::string name, std::string value);
    Parameter(std::string name, double value);
    Parameter(std::string name, int64_t value);

    // The analytics service's parameter of the same name and value; nothing
    // when this holds no value of its kind.
    explicit operator std::optional<engine::EventParam>() const;

    std::string eventName;
    Value eventValue;

   private:
    enum class Type { None, Text, Float, Integer };
    Type type_ = Type::None;
  };

  void Send(std::string_view eventName, const std::vector<Parameter>& parameters);
  void Send(std::string_view eventName);
  void Send(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);

 private:
  // Both on from construction and never changed while the game runs.
  const bool sendToAnalytics_ = true;
  const bool sendToAttribution_ = true;
};

}  // namespace cloudhop
