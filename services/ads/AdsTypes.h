#pragma once
// Registers the scene-placeable classes of the ads and consent.

/// Adds every class, record and enumeration of services/ads/ to the type registry; safe to call again.
void RegisterAdsTypes();
