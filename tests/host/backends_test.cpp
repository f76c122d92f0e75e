// The desktop's choice of back ends: its settings come from its environment, and every device goes back to
// its null back end at the end.
#include "host/desktop/backends.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/services/settings.h"
#include "promo/PromoService.h"

namespace {

TEST(DesktopBackends, SettingsAreTheEnvironmentsVariablesWhileTheBackEndsAreChosen) {
  const struct {
    const char* setting;
    const char* variable;
  } cases[] = {{eng::settings::kHttpTimeLimit, "MARKETDAY_HTTP_TIME_LIMIT"},
               {eng::settings::kHttpCertificates, "MARKETDAY_HTTP_CERTIFICATES"},
               {promo::kPromotionUrlSetting, "MARKETDAY_PROMO_URL"},
               {promo::kPromotionExitUrlSetting, "MARKETDAY_PROMO_EXIT_URL"}};
  for (const auto& c : cases) setenv(c.variable, (std::string("value of ") + c.variable).c_str(), 1);
  auto renderer = host::useHeadlessBackends(960, 640);
  for (const auto& c : cases) {
    EXPECT_EQ(eng::setting(c.setting), std::string("value of ") + c.variable) << c.setting;
    unsetenv(c.variable);
    EXPECT_EQ(eng::setting(c.setting), std::nullopt) << c.setting;
  }
  EXPECT_EQ(eng::setting("HOME"), std::nullopt);  // only the settings the game has, not any variable
  host::dropBackends();
  setenv("MARKETDAY_PROMO_URL", "x", 1);
  EXPECT_EQ(eng::setting(promo::kPromotionUrlSetting), std::nullopt);
  unsetenv("MARKETDAY_PROMO_URL");
}

}  // namespace
