/*
 * Binds the link record's members to their field names and reads the "Links" resource anew at each
 * call, keeping no copy here.
 */
#include "game/flow/Constant.h"

#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"

DOORSTEP_RECORD(LinkSettings) {
  r.Field("FacebookPage", &LinkSettings::FacebookPage)
      .Field("PP", &LinkSettings::PP)
      .Field("AndroidMoreGame", &LinkSettings::AndroidMoreGame)
      .Field("IOSMoreGame", &LinkSettings::IOSMoreGame);
}

LinkSettings Constant::Links() {
  LinkSettings links;
  platform::Resources::LoadRecord("Links", links);
  return links;
}
