#pragma once
// Registers the scene-placeable classes of the analytics.

/// Adds every class and enumeration of services/analytics/ to the type registry; safe to call again.
void RegisterAnalyticsTypes();
