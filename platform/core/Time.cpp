#include "platform/core/Time.h"
