#pragma once

#include "platform/engine/Math.h"

namespace vt {

class Transform;

// Places a camera so that a thing it looks at (the menu's rider) stands where a layout wants it
// on the screen and as large as it wants it, whatever the screen's shape: the camera keeps its
// direction and field of view and moves back or forth (for the size) and sideways (for the
// place). A taller phone thus shows the rider in the room between the top buttons and the
// quick-play button, not behind the button, and a wide window beside the song list.
class StageFraming {
public:
    // Where the thing is and how tall, in the camera's parent's space.
    struct Subject {
        Vector3 centre;
        float height;
    };

    // The camera's place (in its parent's space) for the subject's centre to be at the screen
    // point at (fractions of the screen from its top left) and its height to take the share
    // height of the screen's height; rotation is the camera's, fieldOfView vertical in degrees,
    // aspect the screen's width over its height.
    static Vector3 Place(const Subject& subject, const Quaternion& rotation, float fieldOfView,
                         float aspect, Vector2 at, float height);
    // Where the subject's centre is on the screen from a camera at place, in fractions of the
    // screen from its top left: what Place aims at.
    static Vector2 Seen(const Vector3& point, const Vector3& place, const Quaternion& rotation,
                        float fieldOfView, float aspect);
};

}  // namespace vt
