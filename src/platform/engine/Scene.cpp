/*
 * Owns the objects of a scene and creates, hands over and destroys them. Parent links live in the
 * transforms, so roots are found by scanning for objects without a parent. Release and Adopt move
 * ownership only; SceneManager then tells the object its new scene.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace vt {

Scene::~Scene() {
    DestroyAll();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    Scene& home = parent ? parent->gameObject().scene() : *this;
    auto object = std::make_unique<GameObject>(*mEngine, home, std::move(name));
    // Taken before the move empties the pointer; the object's address stays the same.
    GameObject& created = *object;
    home.mObjects.push_back(std::move(object));
    // Passing false keeps the local values instead of fitting them to the old world place.
    if (parent)
        created.transform().SetParent(parent, false);
    return created;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : mObjects) {
        if (!object->transform().parent())
            roots.push_back(object.get());
    }
    return roots;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    auto found = std::find_if(mObjects.begin(), mObjects.end(),
                              [&](const auto& owned) { return owned.get() == &object; });
    if (found == mObjects.end())
        return nullptr;
    std::unique_ptr<GameObject> released = std::move(*found);
    mObjects.erase(found);
    return released;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    if (object)
        mObjects.push_back(std::move(object));
}

void Scene::DestroyAll() {
    // Roots one by one; each takes its children with it.
    while (!mObjects.empty()) {
        // The search restarts each round because a destruction changes mObjects, and the loop ends
        // only if DestroyImmediate takes objects out of it.
        GameObject* root = nullptr;
        for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
            if (!(*it)->transform().parent()) {
                root = it->get();
                break;
            }
        }
        if (!root)
            root = mObjects.back().get();
        mEngine->DestroyImmediate(*root);
    }
}

}  // namespace vt
