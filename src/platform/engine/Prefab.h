#pragma once

#include <functional>

namespace vt {

class Engine;
class GameObject;
class Transform;

// An object template: a function that builds the object (and its children) under a parent.
// Engine::Instantiate runs it with the components' Awake held back until the whole object is
// built, so that Awake sees every reference the template sets.
using Prefab = std::function<GameObject&(Engine& engine, Transform* parent)>;

}  // namespace vt
