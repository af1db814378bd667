#pragma once
// The 32 object layers by name, and masks of layers for queries.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
  /// Bit i set: layer i included.
  int value = 0;

  LayerMask() = default;
  LayerMask(int mask) : value(mask) {}
  operator int() const { return value; }

  /// Mask of the named layers; unknown names are logged and left out.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  /// The layer of a name, or -1 when no layer has it.
  static int NameToLayer(std::string_view layerName);
  /// The name of a layer ("" when unnamed or out of range).
  static std::string LayerToName(int layer);
  /// Names layer 0..31 (Unity's defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
  /// 4 "Water", 5 "UI"); an empty name clears it.
  static void SetLayerName(int layer, std::string name);
};

}  // namespace platform
