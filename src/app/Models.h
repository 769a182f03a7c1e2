#pragma once

#include <string>
#include <vector>

#include "foundations/ObstacleType.h"
#include "platform/engine/Color.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"

namespace vt {

// The game's low-poly models, built in code from the renderer's blocks in a night palette with
// neon accents. A model is a list of parts, each one mesh in one colour, optionally glowing
// ("_EmissionColor", added unlit so that the neon reads through the dark); the scene content puts
// each part on an object of its own. Every model faces +z with its wheels (or its hover pads'
// shadow) on y = 0, in the game's units: a small car is 0.25 wide and 0.7 long, the five lanes
// lie 0.35 apart. Each call builds new meshes: build a model once and share it between the
// objects that look alike.
class Models {
public:
    // One coloured piece of a model.
    struct Part {
        std::string name;
        MeshPtr mesh;
        Color color = Color::White();
        Color glow = Color::Black();
    };
    using Model = std::vector<Part>;

    // A bone of the rider: its name, its parent's index in the table (-1 for the root of the
    // hierarchy), its place in its parent's units, and whether it falls as a body of its own in
    // the ragdoll (a visor just rides on its helmet).
    struct Bone {
        const char* name;
        int parent;
        Vector3 localPosition;
        bool rigid;
    };

    // The night's neon.
    static constexpr Color kMoon{0.62f, 0.62f, 0.9f, 1};
    static constexpr Color kCyan{0.1f, 0.9f, 1, 1};
    static constexpr Color kMagenta{1, 0.15f, 0.7f, 1};
    static constexpr Color kViolet{0.6f, 0.3f, 1, 1};
    static constexpr Color kAmber{1, 0.62f, 0.12f, 1};
    // The rider's suit, which the beat flashes tint.
    static constexpr Color kSuit{0.9f, 0.9f, 0.97f, 1};

    // The model of an obstacle type filling a box of the given size (width, height, length),
    // standing on y = 0. A vehicle's first part is its head lamps, which are white: a vehicle is
    // drawn white on every spawn by its first renderer, so the colours that tell the types apart
    // live on the parts after it. The coin is a gold disc standing across the road; the attack
    // ring a shape the game only ever hides (its particles are what is seen).
    static Model ForObstacle(ObstacleType type, const Vector3& size);

    // The motorbike, about 0.55 long.
    static Model Bike();
    // The rider's bones in creation order, parents before their children, placed so that the
    // rider sits on the bike.
    static const std::vector<Bone>& RiderBones();
    // Where a bone sits in the units of the hierarchy's root.
    static Vector3 RiderBonePosition(int bone);
    // The piece of the rider that a bone carries, in the bone's units, in the suit's colour;
    // null for a bone that carries none of the body.
    static MeshPtr RiderPiece(int bone);
    // The glowing visor on the helmet, in the visor bone's units.
    static Part RiderVisor();
    // Every piece of the rider at its bone's place, as one mesh: the animated rider, drawn and
    // tinted as one.
    static MeshPtr RiderBody();

    // One road tile of 10 units along z: its first part is the road surface, 10 long, and the
    // others the lane lines, guard rails, lamps and the city beside it. The variants (0 and 1)
    // differ in the buildings.
    static Model RoadTile(int variant);
    // The boss: a hovering war machine about 2 wide, its cannon's muzzle at BossMuzzle().
    static Model Boss();
    static Vector3 BossMuzzle();

    // The material that draws a part.
    static Material MaterialOf(const Part& part);
};

}  // namespace vt
