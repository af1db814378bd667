#pragma once
// Registers the rate prompt.

void RegisterEngagementTypes();
