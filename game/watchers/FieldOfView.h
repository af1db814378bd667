#pragma once
// A watcher's vision cone. For now it marks the cone's object, which residents switch on along
// their routes; seeing arrives with the cone itself.
#include "platform/core/Behaviour.h"

class FieldOfView : public platform::Behaviour {};
