#include "platform/sdl_haptic/sdl_haptic_vibration.h"

#include <gtest/gtest.h>

#include "platform/log/debug_log.h"

namespace unpark {
namespace {

// Machines without a rumble device (CI's among them) get no service and one line; one
// with a device gets a service that takes any length.
TEST(SdlHapticVibrationTest, OpensTheRumbleDeviceOrSaysThereIsNone) {
  LogCapture log;
  const auto vibration = SdlHapticVibration::Open();
  if (!vibration) {
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::kInfo);
    EXPECT_TRUE(log.ContainsFragment("No vibration"));
    return;
  }
  vibration->Vibrate(0);
  vibration->Vibrate(40);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace unpark
