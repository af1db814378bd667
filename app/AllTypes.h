#pragma once
// The one place that registers the classes of every engine module and game library.

namespace app {

/// Registers every scene-placeable class, record, enumeration and asset loader; safe to call again.
/// The runner, the tests and the benchmarks call it before they load content.
void RegisterAllTypes();

}  // namespace app
