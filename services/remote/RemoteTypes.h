#pragma once
// Registers the remote-settings client, its records, the settings bridge and the promotion.

void RegisterRemoteTypes();
