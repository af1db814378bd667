#pragma once
// Friction and bounce of each contact point from the two colliders' physics materials, set after
// Bullet has found the contacts and before its solver reads them.
class btDispatcher;

namespace platform::ContactMaterials {

void Apply(btDispatcher& dispatcher);

}  // namespace platform::ContactMaterials
