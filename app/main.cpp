// doorstep: the game's runner, in a window or headless.
#include <CLI/CLI.hpp>

#include "app/AllTypes.h"
#include "app/GameApp.h"
#include "app/RunOptions.h"

int main(int argc, char** argv) {
  CLI::App cli{"Doorstep: ring every door bell of the street in order, then escape unseen."};
  app::RunOptions options;
  // --setting is checked against the settings records, so they are known before the parse.
  app::RegisterAllTypes();
  app::DefineOptions(cli, options);
  if (const int rc = app::ParseCommandLine(cli, argc, argv); rc >= 0) return rc;
  return app::GameApp(std::move(options)).Run();
}
