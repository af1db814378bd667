#pragma once
// Registers the settings records of the SDK stand-ins and declares their resources.

namespace platform {

/// Adds AnalyticsSdkSettings and AdSdkSettings to the type registry and declares the resources
/// "AnalyticsSdk" and "AdSdk" (for --setting); safe to call again.
void RegisterSdkTypes();

}  // namespace platform
