/*
 * Keeps one process-wide table of 32 layer names and turns names into layer numbers or bit masks.
 * The lookups and SetLayerName share that table, so a rename affects later lookups but not masks
 * already built.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_RECORD(LayerMask) { r.Field("value", &LayerMask::value); }

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  int mask = 0;
  for (std::string_view n : layerNames) {
    const int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warning("LayerMask: no layer is named '" + std::string(n) + "'");
      continue;
    }
    // Layer i sets bit i, so "Default" and "Water" give 1 | 16 = 17; the unsigned shift keeps
    // layer 31 well defined.
    mask |= static_cast<int>(1u << layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed slots hold empty strings, so without this an empty name would match the first of them.
  if (layerName.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < 32; ++i)
    if (names[i] == layerName) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    Log::Error("LayerMask: layer " + std::to_string(layer) + " is out of range 0..31");
    return;
  }
  Names()[layer] = std::move(name);
}

}  // namespace platform
