#pragma once
#include <functional>
#include <string>

#include "platform/assets.h"
#include "platform/runtime.h"

namespace plat {

// Opens a back end on the sprite table: fills in the services the runtime is
// given, or says why it could not.
using OpenBackend = std::function<bool(const SpriteTable&, Services*, std::string*)>;

}  // namespace plat
