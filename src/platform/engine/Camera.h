#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace vt {

class Engine;

// A perspective camera on its object: it looks along the object's forward (+z) with y up, like
// every object in the left-handed world frame. Besides giving the renderer its matrices, it maps
// between screen pixels (origin at the bottom left, the size of engine.screen()) and the world,
// which is how a finger on the screen becomes a place on the road. The object's scale plays no
// part.
class Camera : public Component {
public:
    struct Ray {
        Vector3 origin;
        Vector3 direction;  // unit length
    };

    // The first enabled camera on an active object tagged "MainCamera" in the loaded scenes, or
    // null.
    static Camera* main(Engine& engine);

    float fieldOfView() const { return mFieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { mFieldOfView = degrees; }
    float nearClipPlane() const { return mNearClipPlane; }
    void SetNearClipPlane(float distance) { mNearClipPlane = distance; }
    float farClipPlane() const { return mFarClipPlane; }
    void SetFarClipPlane(float distance) { mFarClipPlane = distance; }
    // The colour the picture is cleared to before this camera draws.
    Color backgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(Color color) { mBackgroundColor = color; }
    // This camera draws without the scene's fog; other cameras keep it.
    bool rendersWithoutFog() const { return mRendersWithoutFog; }
    void SetRendersWithoutFog(bool withoutFog) { mRendersWithoutFog = withoutFog; }

    // The ray from the near plane through a screen point (pixels; z is not used).
    Ray ScreenPointToRay(Vector3 screenPosition) const;
    // The screen point of a world point: x and y in pixels, z the distance in front of the camera
    // along its forward (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPosition) const;

    // For the renderer, in OpenGL's conventions: the view matrix maps the world into eye space
    // (right-handed, looking down -z), and the projection maps eye space to clip space with depth
    // -1..1, for the screen's aspect.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Raised by the renderer just before and just after it draws this camera's picture.
    Event<> onPreRender;
    Event<> onPostRender;

private:
    float Aspect() const;

    float mFieldOfView = 60;
    float mNearClipPlane = 0.3f;
    float mFarClipPlane = 1000;
    Color mBackgroundColor = Color::Black();
    bool mRendersWithoutFog = false;
};

}  // namespace vt
