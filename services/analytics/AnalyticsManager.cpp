/*
 * Turns level progress into progression events of the game-analytics service. Start asks the
 * service to initialise; GA_Event needs no instance, looks the service up anew on each call and
 * drops the event if that request has not been made yet.
 */
#include "services/analytics/AnalyticsManager.h"

#include "platform/core/Reflect.h"
#include "platform/sdk/GameAnalyticsService.h"
#include "platform/sdk/Sdks.h"
#include "platform/system/Application.h"

using namespace platform;

DOORSTEP_ENUM(AnalyticsManager::GAEvent) {
  e.Value("None", AnalyticsManager::GAEvent::None)
      .Value("Started", AnalyticsManager::GAEvent::Started)
      .Value("Failed", AnalyticsManager::GAEvent::Failed)
      .Value("Completed", AnalyticsManager::GAEvent::Completed);
}

DOORSTEP_TYPE(AnalyticsManager) {}

void AnalyticsManager::Start() {
  if (GameAnalyticsService* service = Sdks::gameAnalytics()) service->Initialize();
}

void AnalyticsManager::GA_Event(GAEvent gAEvent, const std::string& parameterValue) {
  GameAnalyticsService* service = Sdks::gameAnalytics();
  if (!service || !service->IsInitializeRequested()) return;
  ProgressionStatus status{};
  switch (gAEvent) {
    case GAEvent::Started: status = ProgressionStatus::Start; break;
    case GAEvent::Completed: status = ProgressionStatus::Complete; break;
    case GAEvent::Failed: status = ProgressionStatus::Fail; break;
    default: return;  // None, or a value without a status
  }
  // Started with the value "7" in version "1.2" goes out as Start, "1.2", "7" and score 0.
  service->NewProgressionEvent(status, std::string(Application::version()), parameterValue, 0);
}
