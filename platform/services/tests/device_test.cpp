/*
 * Checks which links Device passes on, how it reads language and country from the environment,
 * what it says about the application, and that a review request is answered through the inbox. The
 * link opener, the language override and the environment variables outlive a single test, so the
 * tests that change them put them back.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/core/log.h"

namespace engine {
namespace {

TEST(DeviceTest, OnlyHttpLinksReachTheOpener) {
  std::vector<std::string> opened;
  Device::SetLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://www.pimola.com/privacy", true},
      {"HTTP://pimola.com", true},
      {"https://play.google.com/store/apps/details?id=com.pimola.cloudhop", true},
      {"market://details?id=com.pimola.cloudhop", false},
      {"file:::://Album/TildaPaintArt2024-1", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://pimola.com/a b", false},
      {"https://pimola.com/\nx", false},
      {"", false},
  };
  LogCapture log;
  Log::SetEcho(false);
  for (const Case& c : cases) {
    // Cleared for each row, so the counts below belong to this link alone: one call and no
    // warning, or no call and one warning.
    log.Clear();
    opened.clear();
    EXPECT_EQ(Device::OpenLink(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(log.Count(LogLevel::Warning), c.opens ? 0 : 1) << "a refusal is a warning: " << c.url;
  }
  Log::SetEcho(true);
  Device::SetLinkOpener(nullptr);
}

// Sets an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, which differs from set but empty.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as the string literals here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DeviceTest, LanguageAndCountryComeFromTheFirstLocaleUnlessOverridden) {
  // These variables can take precedence over LANG, so the machine's own settings would otherwise
  // decide the result.
  EnvVar all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), language("LANGUAGE", nullptr);
  {
    EnvVar lang("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(Device::SystemLanguage(), "pt");
    EXPECT_EQ(Device::CountryCode(), "BR");
    Device::SetLanguageOverride("FR");
    EXPECT_EQ(Device::SystemLanguage(), "FR") << "the override is given back as it came";
    EXPECT_EQ(Device::CountryCode(), "BR") << "the override leaves the country alone";
    Device::SetLanguageOverride("");
  }
  EnvVar lang("LANG", "es");
  EXPECT_EQ(Device::SystemLanguage(), "es");
  EXPECT_EQ(Device::CountryCode(), "") << "no country in the locale";
}

TEST(DeviceTest, DescribesTheApplication) {
  EXPECT_EQ(Device::AppIdentifier(), "com.pimola.cloudhop");
  EXPECT_NE(Device::AppVersion(), "0.0.0") << "the version comes from the project";
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(Device::Model().rfind("desktop ", 0), 0u);
  EXPECT_GT(Device::MemoryMegabytes(), 0);
}

TEST(DeviceTest, ReviewFlowAnswersWithAnErrorThroughTheInbox) {
  MainThreadInbox inbox;
  std::optional<ReviewAnswer> answer;
  RequestReviewFlow(inbox, [&](const ReviewAnswer& a) { answer = a; });
  EXPECT_FALSE(answer) << "answers arrive like any service's, not from inside the call";
  inbox.Drain();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_FALSE(answer->error.empty());
}

}  // namespace
}  // namespace engine
