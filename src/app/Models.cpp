/*
 * Builds the game's models from simple solids in code: obstacles, bike, rider, road tiles and
 * boss. A shape function asks a ModelMaker for a mesh builder by part name, adds boxes, tapers,
 * bars, cylinders and rings to it, and Build turns the collected parts into meshes with a colour
 * and a glow. Callers reach the obstacles through ForObstacle, while MaterialOf turns a finished
 * part's colours into a material. The rider goes another way: a table of bones gives positions and
 * pieces, which can be fetched one by one or baked into a single mesh. Models face z > 0, with y
 * up and sizes given as width, height and length.
 */
#include "app/Models.h"

#include <array>
#include <cmath>
#include <deque>
#include <memory>

#include "platform/graphics/MeshBuilder.h"

namespace vt {
namespace {

constexpr const char* kEmissionColor = "_EmissionColor";

// Angles are in degrees, such as the 90 about z that lays an upright cylinder on its side as a
// wheel.
Matrix4 At(const Vector3& position, const Vector3& euler = {0, 0, 0},
           const Vector3& scale = {1, 1, 1}) {
    return MeshBuilder::Place(position, euler, scale);
}

// A model in the making: one mesh builder per coloured part, kept in the order in which the parts
// are first named. The builders stay where they are while parts are added (a deque), so a
// reference to one may be kept.
class ModelMaker {
public:
    // The first request for a name fixes its colour and glow; a later one with the same name
    // returns the same builder and ignores the colours passed. That is how the four buildings of a
    // road tile end up in one "Buildings" part.
    MeshBuilder& operator()(const std::string& name, Color color, Color glow = Color::Black()) {
        for (Entry& entry : mEntries) {
            if (entry.name == name)
                return entry.builder;
        }
        mEntries.push_back({name, color, glow, {}});
        return mEntries.back().builder;
    }
    // A part that was named but got no geometry is left out. The part keeps its bare name, while
    // its mesh gets the prefix as well: "Lamps" in the police car has the mesh name "PoliceLamps".
    Models::Model Build(const std::string& prefix) const {
        Models::Model model;
        for (const Entry& entry : mEntries) {
            if (entry.builder.vertexCount() > 0)
                model.push_back({entry.name, entry.builder.Build(prefix + entry.name), entry.color,
                                 entry.glow});
        }
        return model;
    }

private:
    struct Entry {
        std::string name;
        Color color;
        Color glow;
        MeshBuilder builder;
    };
    // RoadTile asks for kerbs, rails and reflectors first and then fills them in turn, so a
    // container that moved its entries on growth would leave the earlier references dangling.
    std::deque<Entry> mEntries;
};

// A box whose top face may be smaller or larger than its bottom and sit further forward: noses,
// sloped windscreens, helmets, hulls. Sizes are (x, z); the faces are flat and face outwards.
Mesh Taper(Vector2 bottom, Vector2 top, float height, float topShift = 0) {
    const float y = height * 0.5f;
    const std::array<Vector3, 8> c{
        Vector3(-bottom.x / 2, -y, -bottom.y / 2),    Vector3(bottom.x / 2, -y, -bottom.y / 2),
        Vector3(bottom.x / 2, -y, bottom.y / 2),      Vector3(-bottom.x / 2, -y, bottom.y / 2),
        Vector3(-top.x / 2, y, topShift - top.y / 2), Vector3(top.x / 2, y, topShift - top.y / 2),
        Vector3(top.x / 2, y, topShift + top.y / 2),  Vector3(-top.x / 2, y, topShift + top.y / 2),
    };
    // Corners 0 to 3 run round the bottom and 4 to 7 round the top, with corner n + 4 above corner
    // n. Each row walks round one face; its direction does not matter, because the loop below
    // turns the face outwards.
    static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // The point midway between the centres of the bottom and the top, which follows the shift so
    // that it stays inside a leaning shape. Outwards is judged from here.
    const Vector3 centre(0, 0, topShift / 2);
    Mesh mesh;
    for (const auto& face : kFaces) {
        std::array<Vector3, 4> q{c[face[0]], c[face[1]], c[face[2]], c[face[3]]};
        // Two edges from the first corner give the normal. If the bottom has no width, corners 0
        // and 1 coincide and this product vanishes for the face between them, so the other
        // triangle of the quad is tried before the face is given up.
        Vector3 normal = glm::cross(q[1] - q[0], q[2] - q[0]);
        if (glm::length(normal) < 1e-9f)
            normal = glm::cross(q[2] - q[0], q[3] - q[0]);
        const Vector3 middle = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        // The normal points inwards, so swapping the second and fourth corners reverses the
        // winding, and the normal is turned with it. Both must change together, or lighting and
        // face culling would disagree.
        if (glm::dot(normal, middle - centre) < 0) {
            std::swap(q[1], q[3]);
            normal = -normal;
        }
        if (glm::length(normal) < 1e-9f)
            continue;  // a face pinched to a line
        normal = glm::normalize(normal);
        // Four fresh vertices per face keep the shading flat, since corners shared with a
        // neighbour would need a single normal between them. A taper with no pinched face has 24
        // vertices and 36 indices.
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        for (const Vector3& corner : q) {
            mesh.positions.push_back(corner);
            mesh.normals.push_back(normal);
        }
        for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.indices.push_back(first + index);
    }
    return mesh;
}

void AddTaper(MeshBuilder& builder, Vector2 bottom, Vector2 top, float height, const Matrix4& place,
              float topShift = 0) {
    builder.Append(Taper(bottom, top, height, topShift), place);
}

// A square bar from one point to another: limbs, forks, struts.
void Bar(MeshBuilder& builder, const Vector3& from, const Vector3& to, float thickness) {
    const Vector3 along = to - from;
    const float length = glm::length(along);
    // Two equal points give no direction, and the division below would be by zero, so such a bar
    // adds nothing.
    if (length <= 0)
        return;
    const Vector3 z = along / length;
    // The helper axis must not be parallel to the bar, or the cross product would vanish and could
    // not be normalised. Within about 8 degrees of vertical (cosine 0.99) the x axis takes the
    // place of y.
    const Vector3 up = std::abs(z.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 x = glm::normalize(glm::cross(up, z));
    const Vector3 y = glm::cross(z, x);
    // The columns are the bar's own axes and its middle, so the box's long side, given along z,
    // ends up on the line. From (0, 0, 0) to (0, 0, 2) the axes stay as they are, the centre is
    // (0, 0, 1) and the length 2.
    Matrix4 place(1);
    place[0] = Vector4(x, 0);
    place[1] = Vector4(y, 0);
    place[2] = Vector4(z, 0);
    place[3] = Vector4((from + to) * 0.5f, 1);
    builder.Box({thickness, thickness, length}, place);
}

// Wheels on both sides at the given distances along the car, touching the road.
void Wheels(MeshBuilder& builder, float halfTrack, std::initializer_list<float> axles, float radius,
            float width) {
    for (float z : axles) {
        // The centre sits one radius above y = 0, which puts the road at height zero for the
        // vehicles with wheels.
        for (float side : {-1.0f, 1.0f})
            builder.Cylinder(radius, width, 10, At({side * halfTrack, radius, z}, {0, 0, 90}));
    }
}

// A pair of lamps across the front (z > 0) or the back of a vehicle.
void LampPair(MeshBuilder& builder, float spread, float y, float z, Vector3 size) {
    for (float side : {-1.0f, 1.0f})
        builder.Box(size, At({side * spread, y, z}));
}

constexpr Color kLamp{1, 1, 1, 1};
constexpr Color kLampGlow{0.85f, 0.85f, 0.75f, 1};
constexpr Color kTail{1, 0.1f, 0.15f, 1};
constexpr Color kTailGlow{0.9f, 0.05f, 0.1f, 1};
constexpr Color kGlass{0.05f, 0.07f, 0.13f, 1};
constexpr Color kGlassGlow{0.02f, 0.05f, 0.09f, 1};
constexpr Color kTyre{0.06f, 0.06f, 0.08f, 1};
constexpr Color kChassis{0.12f, 0.12f, 0.15f, 1};

// Scales the colour channels and sets alpha to 1, whatever it was before.
Color Dim(Color color, float share) {
    return {color.r * share, color.g * share, color.b * share, 1};
}

// The head lamps, every vehicle's first part (white, as a spawn paints it), and the red tail
// lights.
MeshBuilder& Lamps(ModelMaker& make) {
    // Parts keep the order in which they are first asked for, so a vehicle's function has to call
    // this before it names another part.
    return make("Lamps", kLamp, kLampGlow);
}
MeshBuilder& Tail(ModelMaker& make) {
    return make("Tail", kTail, kTailGlow);
}

// A saloon: the police car's and the taxi's shape.
void Saloon(ModelMaker& make, const Vector3& s, Color paint) {
    // Width and length follow the given size, but heights are fixed numbers, here and in the other
    // vehicles, so s.y is not read. The body reaches from 0.035 to 0.135 and the glass stands on
    // it up to 0.225. The police car and the taxi place their roof pieces by these numbers, so a
    // change here must be carried over to them.
    const float w = s.x, l = s.z;
    LampPair(Lamps(make), w * 0.32f, 0.1f, l / 2, {0.045f, 0.022f, 0.012f});
    MeshBuilder& body = make("Body", paint);
    AddTaper(body, {w * 0.96f, l}, {w * 0.96f, l * 0.94f}, 0.1f, At({0, 0.085f, 0}));
    MeshBuilder& glass = make("Glass", kGlass, kGlassGlow);
    AddTaper(glass, {w * 0.86f, l * 0.5f}, {w * 0.72f, l * 0.3f}, 0.09f, At({0, 0.18f, -l * 0.04f}),
             -0.01f);
    LampPair(Tail(make), w * 0.34f, 0.11f, -l / 2, {0.05f, 0.02f, 0.012f});
    Wheels(make("Wheels", kTyre), w / 2 - 0.022f, {l * 0.31f, -l * 0.31f}, 0.045f, 0.035f);
}

Models::Model FutureCar(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    LampPair(Lamps(make), w * 0.3f, 0.09f, l / 2 - 0.004f, {0.06f, 0.012f, 0.012f});
    constexpr Color kPearl{0.82f, 0.84f, 0.96f, 1};
    MeshBuilder& body = make("Body", kPearl);
    // The top is shorter and shifted back, which makes a long nose and a steep tail: the front
    // edge runs from 0.495 of the length at the bottom to 0.36 at the top, the back edge from
    // -0.495 to -0.44.
    AddTaper(body, {w * 0.96f, l * 0.99f}, {w * 0.9f, l * 0.8f}, 0.08f, At({0, 0.075f, 0}),
             -l * 0.04f);
    // The wing on its struts.
    body.Box({w * 0.94f, 0.012f, l * 0.08f}, At({0, 0.18f, -l * 0.44f}, {-8, 0, 0}));
    for (float side : {-1.0f, 1.0f})
        body.Box({0.012f, 0.06f, 0.02f}, At({side * w * 0.3f, 0.145f, -l * 0.44f}));
    AddTaper(make("Glass", kGlass, kGlassGlow), {w * 0.7f, l * 0.45f}, {w * 0.46f, l * 0.16f},
             0.08f, At({0, 0.155f, -l * 0.07f}), -l * 0.06f);
    // Underglow along the sills and a light bar across the back.
    MeshBuilder& neon = make("Neon", Models::kCyan, Models::kCyan);
    for (float side : {-1.0f, 1.0f})
        neon.Box({0.008f, 0.014f, l * 0.78f}, At({side * w * 0.485f, 0.05f, 0}));
    Tail(make).Box({w * 0.8f, 0.014f, 0.012f}, At({0, 0.1f, -l / 2 + 0.004f}));
    Wheels(make("Wheels", kTyre), w / 2 - 0.024f, {l * 0.32f, -l * 0.3f}, 0.045f, 0.04f);
    return make.Build("Future");
}

Models::Model HoverCar(const Vector3& s) {
    const float w = s.x, l = s.z;
    constexpr float kLift = 0.08f;  // it floats, with no wheels
    ModelMaker make;
    Lamps(make).Box({w * 0.55f, 0.014f, 0.012f}, At({0, kLift + 0.06f, l * 0.485f}));
    constexpr Color kMint{0.2f, 0.78f, 0.68f, 1};
    MeshBuilder& body = make("Body", kMint);
    // Two tapers joined at their widest, where both measure 0.98 of the size. The lower ends and
    // the upper begins at kLift + 0.06, and the glowing band further down is set at that same
    // height to cover the seam.
    AddTaper(body, {w * 0.6f, l * 0.7f}, {w * 0.98f, l * 0.98f}, 0.06f, At({0, kLift + 0.03f, 0}));
    AddTaper(body, {w * 0.98f, l * 0.98f}, {w * 0.66f, l * 0.62f}, 0.05f,
             At({0, kLift + 0.085f, 0}), -l * 0.04f);
    for (float side : {-1.0f, 1.0f})
        body.Box({0.012f, 0.07f, 0.09f},
                 At({side * w * 0.28f, kLift + 0.14f, -l * 0.4f}, {0, 0, side * -18}));
    AddTaper(make("Glass", kGlass, kGlassGlow), {w * 0.55f, l * 0.36f}, {w * 0.34f, l * 0.14f},
             0.07f, At({0, kLift + 0.145f, -l * 0.02f}), -l * 0.04f);
    // The lift pads glow under it, and a band runs round its waist.
    MeshBuilder& glow = make("Neon", Models::kMagenta, Models::kMagenta);
    for (float z : {l * 0.26f, -l * 0.26f})
        glow.Cylinder(w * 0.26f, 0.014f, 12, At({0, kLift - 0.008f, z}));
    // One loop makes the whole band: the sign picks the left or right strip in the first box and
    // the back or front strip in the second.
    for (float side : {-1.0f, 1.0f}) {
        glow.Box({0.008f, 0.012f, l * 0.9f}, At({side * w * 0.49f, kLift + 0.06f, 0}));
        glow.Box({w * 0.9f, 0.012f, 0.008f}, At({0, kLift + 0.06f, side * l * 0.49f}));
    }
    Tail(make).Box({w * 0.5f, 0.014f, 0.012f}, At({0, kLift + 0.07f, -l * 0.488f}));
    return make.Build("Hover");
}

Models::Model PoliceCar(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    Saloon(make, s, {0.16f, 0.24f, 0.62f, 1});
    MeshBuilder& doors = make("Trim", {0.92f, 0.93f, 0.97f, 1});
    // A single box through the whole car shows as a panel on both sides, because at 0.98 of the
    // width it stands slightly proud of the body's 0.96. It must stay wider than the body to be
    // seen.
    doors.Box({w * 0.98f, 0.055f, l * 0.36f}, At({0, 0.1f, -l * 0.03f}));
    // The roof plate spans 0.224 to 0.24, just overlapping the top of the glass at 0.225. The
    // light bar's pieces then start at 0.24.
    doors.Box({w * 0.72f, 0.016f, l * 0.3f}, At({0, 0.232f, -l * 0.045f}));
    // The light bar: red on the left, blue on the right.
    doors.Box({w * 0.12f, 0.02f, 0.045f}, At({0, 0.25f, -l * 0.05f}));
    make("BarRed", {1, 0.1f, 0.1f, 1}, {1, 0.05f, 0.05f, 1})
        .Box({w * 0.28f, 0.026f, 0.045f}, At({-w * 0.2f, 0.253f, -l * 0.05f}));
    make("BarBlue", {0.15f, 0.3f, 1, 1}, {0.1f, 0.25f, 1, 1})
        .Box({w * 0.28f, 0.026f, 0.045f}, At({w * 0.2f, 0.253f, -l * 0.05f}));
    return make.Build("Police");
}

Models::Model Taxi(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    Saloon(make, s, {1, 0.78f, 0.12f, 1});
    MeshBuilder& checks = make("Trim", {0.04f, 0.04f, 0.05f, 1});
    checks.Box({w * 0.72f, 0.016f, l * 0.3f}, At({0, 0.232f, -l * 0.045f}));
    // A chequered band down each side.
    for (int i = 0; i < 9; ++i) {
        // Nine boxes of 0.08 of the length, centred from -0.32 to 0.32, meet end to end. Even ones
        // sit at 0.122 and odd ones at 0.1, exactly one box height apart, so the two rows touch at
        // 0.111 and leave a chequered pattern.
        const float z = -l * 0.32f + static_cast<float>(i) * l * 0.08f;
        const float y = i % 2 ? 0.1f : 0.122f;
        checks.Box({w * 0.98f, 0.022f, l * 0.08f}, At({0, y, z}));
    }
    make("Sign", {1, 0.85f, 0.45f, 1}, {0.95f, 0.7f, 0.3f, 1})
        .Box({w * 0.42f, 0.034f, 0.06f}, At({0, 0.257f, -l * 0.05f}));
    return make.Build("Taxi");
}

Models::Model Sweeper(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    LampPair(Lamps(make), w * 0.3f, 0.1f, l * 0.48f, {0.04f, 0.025f, 0.012f});
    constexpr Color kOrange{1, 0.45f, 0.08f, 1};
    MeshBuilder& body = make("Body", kOrange);
    // The cab covers 0.19 to 0.47 of the length and the hopper -0.47 to 0.07. The broom at 0.1 has
    // its centre in the gap between them.
    body.Box({w * 0.7f, 0.15f, l * 0.28f}, At({0, 0.125f, l * 0.33f}));   // the cab
    body.Box({w * 0.96f, 0.17f, l * 0.54f}, At({0, 0.135f, -l * 0.2f}));  // the hopper
    MeshBuilder& trim = make("Trim", {0.3f, 0.3f, 0.34f, 1});
    AddTaper(trim, {w * 0.96f, l * 0.54f}, {w * 0.78f, l * 0.44f}, 0.03f,
             At({0, 0.235f, -l * 0.2f}));
    trim.Box({w * 0.9f, 0.03f, l * 0.94f}, At({0, 0.05f, 0}));
    MeshBuilder& glass = make("Glass", kGlass, kGlassGlow);
    glass.Box({w * 0.74f, 0.06f, l * 0.18f}, At({0, 0.165f, l * 0.34f}));
    glass.Box({w * 0.62f, 0.07f, 0.012f}, At({0, 0.16f, l * 0.47f}));
    make("Beacon", Models::kAmber, Models::kAmber)
        .Cylinder(0.018f, 0.025f, 8, At({0, 0.212f, l * 0.33f}));
    // Two round brushes at the front corners, either side of the narrow cab, and a broom across
    // the middle.
    MeshBuilder& brushes = make("Brushes", {1, 0.85f, 0.25f, 1}, {0.2f, 0.15f, 0});
    // With a radius of 0.05 and centres 0.05 in from the side, the brushes reach exactly to the
    // vehicle's full width and do not widen it.
    for (float side : {-1.0f, 1.0f})
        brushes.Cylinder(0.05f, 0.035f, 10, At({side * (w / 2 - 0.05f), 0.018f, l * 0.425f}));
    brushes.Cylinder(0.03f, w * 0.7f, 10, At({0, 0.03f, l * 0.1f}, {0, 0, 90}));
    LampPair(Tail(make), w * 0.36f, 0.12f, -l * 0.47f, {0.04f, 0.02f, 0.012f});
    Wheels(make("Wheels", kTyre), w / 2 - 0.02f, {l * 0.25f, -l * 0.3f}, 0.04f, 0.035f);
    return make.Build("Sweepo");
}

Models::Model GarbageTruck(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    LampPair(Lamps(make), w * 0.34f, 0.12f, l * 0.49f, {0.05f, 0.03f, 0.012f});
    constexpr Color kGreen{0.22f, 0.58f, 0.3f, 1};
    MeshBuilder& body = make("Body", kGreen);
    body.Box({w * 0.92f, 0.25f, l * 0.2f}, At({0, 0.215f, l * 0.385f}));  // the cab
    body.Box({w * 0.96f, 0.3f, l * 0.62f}, At({0, 0.24f, -l * 0.07f}));   // the bin
    // The rounded roof: its axis is turned along the truck, its radius is half the bin's width,
    // and its centre lies at 0.39, the top of the bin, so the lower half is hidden inside.
    body.Cylinder(w * 0.48f, l * 0.62f, 8, At({0, 0.39f, -l * 0.07f}, {90, 0, 0}, {1, 1, 0.4f}));
    // The packer at the back leans in.
    AddTaper(body, {w * 0.96f, l * 0.12f}, {w * 0.96f, l * 0.05f}, 0.3f, At({0, 0.24f, -l * 0.43f}),
             l * 0.035f);
    MeshBuilder& ribs = make("Trim", {0.1f, 0.32f, 0.18f, 1});
    for (int i = 0; i < 6; ++i)
        ribs.Box({w, 0.3f, 0.025f}, At({0, 0.24f, -l * 0.33f + static_cast<float>(i) * l * 0.1f}));
    ribs.Box({w * 0.9f, 0.04f, l * 0.98f}, At({0, 0.07f, 0}));
    MeshBuilder& glass = make("Glass", kGlass, kGlassGlow);
    glass.Box({w * 0.94f, 0.07f, l * 0.12f}, At({0, 0.275f, l * 0.4f}));
    glass.Box({w * 0.8f, 0.09f, 0.012f}, At({0, 0.27f, l * 0.49f}));
    make("Hazard", {1, 0.8f, 0.1f, 1}, {0.35f, 0.25f, 0})
        .Box({w * 0.9f, 0.035f, 0.02f}, At({0, 0.09f, -l * 0.49f}));
    make("Beacon", Models::kAmber, Models::kAmber)
        .Cylinder(0.02f, 0.03f, 8, At({0, 0.355f, l * 0.385f}));
    LampPair(Tail(make), w * 0.4f, 0.14f, -l * 0.5f + 0.006f, {0.03f, 0.05f, 0.012f});
    Wheels(make("Wheels", kTyre), w / 2 - 0.022f, {l * 0.33f, -l * 0.15f, -l * 0.3f}, 0.065f,
           0.045f);
    return make.Build("Garbage");
}

Models::Model BoxTruck(const Vector3& s) {
    const float w = s.x, l = s.z;
    ModelMaker make;
    LampPair(Lamps(make), w * 0.34f, 0.12f, l * 0.49f, {0.05f, 0.03f, 0.012f});
    constexpr Color kRed{0.86f, 0.14f, 0.2f, 1};
    MeshBuilder& cab = make("Body", kRed);
    AddTaper(cab, {w * 0.92f, l * 0.2f}, {w * 0.88f, l * 0.15f}, 0.24f, At({0, 0.21f, l * 0.385f}),
             -l * 0.02f);
    // Stands on the cab's roof at 0.33 and slopes back as it rises: its front edge moves from
    // 0.415 of the length to 0.33, while the back edge hardly moves.
    AddTaper(cab, {w * 0.88f, l * 0.12f}, {w * 0.88f, l * 0.03f}, 0.08f, At({0, 0.37f, l * 0.355f}),
             -l * 0.04f);  // the wind deflector
    MeshBuilder& cargo = make("Cargo", {0.8f, 0.8f, 0.88f, 1});
    cargo.Box({w * 0.97f, 0.34f, l * 0.64f}, At({0, 0.27f, -l * 0.175f}));
    MeshBuilder& dark = make("Trim", kChassis);
    dark.Box({w * 0.9f, 0.04f, l * 0.98f}, At({0, 0.07f, 0}));
    // A thin upright line centred on the cargo box's rear face, which lies at -0.495 of the
    // length, so half of its depth shows as the seam between the doors.
    dark.Box({0.008f, 0.3f, 0.008f}, At({0, 0.27f, -l * 0.495f}));
    MeshBuilder& glass = make("Glass", kGlass, kGlassGlow);
    glass.Box({w * 0.93f, 0.07f, l * 0.1f}, At({0, 0.27f, l * 0.4f}));
    glass.Box({w * 0.78f, 0.08f, 0.012f}, At({0, 0.26f, l * 0.485f}, {-6, 0, 0}));
    MeshBuilder& stripe = make("Neon", Models::kMagenta, Models::kMagenta);
    for (float side : {-1.0f, 1.0f})
        stripe.Box({0.006f, 0.03f, l * 0.6f}, At({side * (w / 2 - 0.003f), 0.2f, -l * 0.175f}));
    MeshBuilder& markers = make("Markers", Models::kAmber, Models::kAmber);
    // The markers sit on the top front edge of the cargo box, whose roof is at 0.44 and whose
    // front is at 0.145 of the length.
    for (float side : {-1.0f, 1.0f})
        markers.Box({0.025f, 0.012f, 0.012f}, At({side * w * 0.42f, 0.443f, l * 0.14f}));
    LampPair(Tail(make), w * 0.4f, 0.14f, -l * 0.5f + 0.006f, {0.03f, 0.05f, 0.012f});
    Wheels(make("Wheels", kTyre), w / 2 - 0.022f, {l * 0.34f, -l * 0.2f, -l * 0.33f}, 0.065f,
           0.045f);
    return make.Build("Truck");
}

Models::Model Coin(const Vector3& size) {
    ModelMaker make;
    constexpr Color kGold{1, 0.8f, 0.2f, 1};
    // The smaller of width and height keeps the coin round and inside the given size.
    const float radius = std::min(size.x, size.y) / 2;
    make("Coin", kGold, Dim(kGold, 0.5f))
        .Cylinder(radius, size.z, 16, At({0, size.y / 2, 0}, {90, 0, 0}));
    // Slightly deeper than the coin, so it stands out by 2% of the thickness on both sides. At
    // equal depth the surfaces would share a plane and flicker.
    make("Face", {1, 0.92f, 0.5f, 1}, Dim(kGold, 0.7f))
        .Box({radius * 0.5f, radius * 0.9f, size.z * 1.04f}, At({0, size.y / 2, 0}));
    return make.Build("Coin");
}

// Reads the width for the ring and the height for its centre; size.z has no effect.
Models::Model AttackRing(const Vector3& size) {
    ModelMaker make;
    make("Ring", Models::kMagenta, Models::kMagenta)
        .Ring(size.x * 0.4f, size.x * 0.08f, 24, 6, At({0, size.y / 2, 0}, {90, 0, 0}));
    return make.Build("AttackRing");
}

// The rider in the bike's units: hips on the seat, chest low over the tank, hands on the bars.
const std::vector<Models::Bone> kBones{
    {"Hips", -1, {0, 0.2f, -0.08f}, true},        {"Spine", 0, {0, 0.04f, 0.02f}, true},
    {"Head", 1, {0, 0.14f, 0.11f}, true},         {"Visor", 2, {0, 0.004f, 0.06f}, false},
    {"ArmL", 1, {-0.07f, 0.1f, 0.06f}, true},     {"HandL", 4, {0.012f, -0.08f, 0.12f}, true},
    {"LegL", 0, {-0.055f, -0.02f, 0.05f}, true},  {"ArmR", 1, {0.07f, 0.1f, 0.06f}, true},
    {"HandR", 7, {-0.012f, -0.08f, 0.12f}, true}, {"LegR", 0, {0.055f, -0.02f, 0.05f}, true},
};

// Adds up the local offsets from the bone to the root, whose parent is -1; no rotation enters, so
// this is the rest pose. HandL sums to (-0.058, 0.26, 0.12), which lies on the bike's left
// handlebar. The index is not checked here and must be below the table's size.
Vector3 BonePosition(int bone) {
    Vector3 position(0);
    for (int i = bone; i >= 0; i = kBones[static_cast<size_t>(i)].parent)
        position += kBones[static_cast<size_t>(i)].localPosition;
    return position;
}

// The piece a bone carries, appended in the bone's units; false for a bone with none.
bool AppendPiece(MeshBuilder& builder, int bone, const Matrix4& place) {
    // Pieces are chosen by bone name, so a renamed bone loses its piece unless the name is changed
    // here too.
    const std::string name = kBones[static_cast<size_t>(bone)].name;
    const auto at = [&](const Vector3& p, const Vector3& e = {0, 0, 0}) {
        return place * At(p, e);
    };
    if (name == "Hips") {
        builder.Box({0.12f, 0.06f, 0.1f}, at({0, 0, 0}));
    } else if (name == "Spine") {
        AddTaper(builder, {0.11f, 0.075f}, {0.145f, 0.085f}, 0.17f,
                 at({0, 0.06f, 0.035f}, {42, 0, 0}));
    } else if (name == "Head") {
        AddTaper(builder, {0.1f, 0.115f}, {0.085f, 0.1f}, 0.1f, at({0, 0, 0}), -0.008f);
        builder.Box({0.04f, 0.03f, 0.05f}, at({0, -0.06f, -0.01f}));  // the neck
    } else if (name == "ArmL" || name == "ArmR") {
        // Relies on the table listing a hand directly after its arm. The limb is drawn to that
        // hand's offset, so moving the hand in the table reshapes the arm with it.
        const Vector3 hand = kBones[static_cast<size_t>(bone + 1)].localPosition;
        const Vector3 elbow = hand * 0.5f + Vector3(0, 0.02f, -0.01f);
        // Bar works out its own placement and takes no other, so the limb is first made in the
        // bone's units and then appended as a whole under place.
        MeshBuilder limb;
        Bar(limb, {0, 0, 0}, elbow, 0.045f);
        Bar(limb, elbow, hand, 0.04f);
        builder.Append(limb.mesh(), place);
    } else if (name == "HandL" || name == "HandR") {
        builder.Box({0.04f, 0.035f, 0.045f}, at({0, 0, 0}));
    } else if (name == "LegL" || name == "LegR") {
        const float side = name == "LegL" ? -1.0f : 1.0f;
        const Vector3 knee(side * 0.012f, 0.02f, 0.12f);
        const Vector3 foot(side * 0.008f, -0.1f, 0.06f);
        MeshBuilder limb;
        Bar(limb, {0, 0, 0}, knee, 0.055f);
        Bar(limb, knee, foot, 0.045f);
        limb.Box({0.045f, 0.035f, 0.07f}, At(foot + Vector3(0, -0.01f, 0.02f)));
        builder.Append(limb.mesh(), place);
    } else {
        // In the present table this is reached for the visor, which has its own colour and glow
        // and comes from RiderVisor instead.
        return false;
    }
    return true;
}

// The colours of the city's lit windows, one part each.
struct Windows {
    const char* part;
    Color color;
};
constexpr Windows kAmberWindows{"WindowsAmber", Models::kAmber};
constexpr Windows kCyanWindows{"WindowsCyan", Models::kCyan};
constexpr Windows kMagentaWindows{"WindowsMagenta", Models::kMagenta};

// A block of the city standing on the ground at centre, with bands of lit windows on the side
// that faces the road.
void Building(ModelMaker& make, Vector3 centre, Vector3 size, int floors, const Windows& windows) {
    constexpr Color kWall{0.11f, 0.08f, 0.2f, 1};
    make("Buildings", kWall).Box(size, At(centre + Vector3(0, size.y / 2, 0)));
    // The wall nearer x = 0, where the road runs, moved out by half the band's thickness so that
    // the band rests on the wall. A block at x = -5 with width 3 has its wall at -3.5 and the
    // band's centre at -3.49.
    const float face = centre.x > 0 ? centre.x - size.x / 2 - 0.01f : centre.x + size.x / 2 + 0.01f;
    MeshBuilder& lit = make(windows.part, windows.color, Dim(windows.color, 0.8f));
    // One storey more than there are bands keeps the topmost band below the roof: a height of 4.5
    // with 5 floors gives storeys of 0.75 and bands at 0.75 up to 3.75.
    const float storey = size.y / static_cast<float>(floors + 1);
    for (int i = 1; i <= floors; ++i)
        lit.Box({0.02f, storey * 0.35f, size.z * 0.8f},
                At({face, storey * static_cast<float>(i), centre.z}));
}

}  // namespace

Models::Model Models::ForObstacle(ObstacleType type, const Vector3& size) {
    // There is no default case, so a compiler that checks enum switches can point out a new type
    // without a model. A value outside the list falls through to the empty model.
    switch (type) {
        case ObstacleType::VEHICLE_SMALL_FUTURE:
            return FutureCar(size);
        case ObstacleType::VEHICLE_SMALL_HOVER:
            return HoverCar(size);
        case ObstacleType::VEHICLE_SMALL_POLICE:
            return PoliceCar(size);
        case ObstacleType::VEHICLE_SMALL_SWEEPO:
            return Sweeper(size);
        case ObstacleType::VEHICLE_SMALL_TAXI:
            return Taxi(size);
        case ObstacleType::VEHICLE_LARGE_GARBAGE:
            return GarbageTruck(size);
        case ObstacleType::VEHICLE_LARGE_TRUCK:
            return BoxTruck(size);
        case ObstacleType::ATTACK_RING:
            return AttackRing(size);
        case ObstacleType::COLLECTIBLE_COIN:
            return Coin(size);
    }
    return {};
}

Models::Model Models::Bike() {
    ModelMaker make;
    make("Lamps", kLamp, kLampGlow)
        .Box({0.05f, 0.03f, 0.012f}, At({0, 0.235f, 0.222f}, {-20, 0, 0}));
    MeshBuilder& frame = make("Frame", {0.16f, 0.16f, 0.2f, 1});
    frame.Box({0.09f, 0.09f, 0.15f}, At({0, 0.125f, 0.0f}));  // the engine
    for (float side : {-1.0f, 1.0f}) {
        // The fork starts at the front axle and the bar on the next line ends at the rear one, at
        // height 0.075 and z of 0.2 and -0.2. Wheels and rims repeat these numbers, so they have
        // to be moved together.
        Bar(frame, {side * 0.03f, 0.075f, 0.2f}, {side * 0.03f, 0.25f, 0.14f}, 0.022f);
        Bar(frame, {side * 0.035f, 0.11f, -0.03f}, {side * 0.035f, 0.075f, -0.2f}, 0.02f);
        Bar(frame, {0, 0.255f, 0.135f}, {side * 0.085f, 0.26f, 0.12f}, 0.016f);  // the bars
    }
    frame.Box({0.09f, 0.03f, 0.17f}, At({0, 0.195f, -0.1f}));                   // the seat
    frame.Cylinder(0.018f, 0.12f, 8, At({0.05f, 0.11f, -0.17f}, {-80, 0, 0}));  // the pipe
    MeshBuilder& fairing = make("Fairing", kMagenta);
    AddTaper(fairing, {0.12f, 0.17f}, {0.09f, 0.12f}, 0.065f, At({0, 0.205f, 0.03f}));
    AddTaper(fairing, {0.12f, 0.1f}, {0.075f, 0.05f}, 0.11f, At({0, 0.195f, 0.16f}), 0.02f);
    AddTaper(fairing, {0.09f, 0.13f}, {0.05f, 0.1f}, 0.05f, At({0, 0.215f, -0.19f}), -0.01f);
    MeshBuilder& neon = make("Neon", kCyan, kCyan);
    for (float side : {-1.0f, 1.0f})
        neon.Box({0.006f, 0.012f, 0.2f}, At({side * 0.063f, 0.17f, 0.06f}));
    make("Tail", kTail, kTailGlow).Box({0.045f, 0.016f, 0.012f}, At({0, 0.215f, -0.255f}));
    MeshBuilder& wheels = make("Wheels", kTyre);
    for (float z : {0.2f, -0.2f})
        wheels.Cylinder(0.075f, 0.035f, 14, At({0, 0.075f, z}, {0, 0, 90}));
    MeshBuilder& rims = make("Rims", kCyan, Dim(kCyan, 0.6f));
    for (float z : {0.2f, -0.2f})
        rims.Ring(0.06f, 0.006f, 16, 4, At({0, 0.075f, z}, {0, 90, 0}));
    return make.Build("Bike");
}

const std::vector<Models::Bone>& Models::RiderBones() {
    return kBones;
}

Vector3 Models::RiderBonePosition(int bone) {
    return BonePosition(bone);
}

// The mesh is in the bone's own units with the bone at the origin, so it must be placed at the
// bone to fit. An index outside the table gives null, and so does the visor's.
MeshPtr Models::RiderPiece(int bone) {
    if (bone < 0 || bone >= static_cast<int>(kBones.size()))
        return nullptr;
    MeshBuilder builder;
    if (!AppendPiece(builder, bone, Matrix4(1)))
        return nullptr;
    return builder.Build(std::string("Rider") + kBones[static_cast<size_t>(bone)].name);
}

Models::Part Models::RiderVisor() {
    MeshBuilder builder;
    // Modelled around the origin, as the other pieces are, and so meant for the position of the
    // Visor bone.
    AddTaper(builder, {0.09f, 0.02f}, {0.075f, 0.02f}, 0.04f, At({0, 0, 0}, {-10, 0, 0}));
    return {"Visor", builder.Build("RiderVisor"), kCyan, Dim(kCyan, 0.8f)};
}

MeshPtr Models::RiderBody() {
    MeshBuilder builder;
    // Places the pieces at their rest positions in one mesh, which can no longer bend. The result
    // of AppendPiece is ignored on purpose here: the visor adds nothing and the body is built
    // without it.
    for (int bone = 0; bone < static_cast<int>(kBones.size()); ++bone)
        AppendPiece(builder, bone, At(BonePosition(bone)));
    return builder.Build("Rider");
}

Models::Model Models::RoadTile(int variant) {
    constexpr float kLength = 10;
    constexpr float kLane = 0.35f;
    ModelMaker make;
    // The tile runs from -5 to 5 along z. The road's top is at y = 0 and the ground's at -0.03, so
    // the wide ground slab stays hidden under the road.
    make("Road", {0.1f, 0.1f, 0.15f, 1}).Box({2.3f, 0.1f, kLength}, At({0, -0.05f, 0}));
    make("Ground", {0.05f, 0.04f, 0.1f, 1}).Box({60, 0.1f, kLength}, At({0, -0.08f, 0}));
    // The lane lines: a solid neon edge on each side, dashes between the lanes.
    MeshBuilder& edges = make("EdgeLines", kMagenta, Dim(kMagenta, 0.9f));
    for (float side : {-1.0f, 1.0f})
        edges.Box({0.035f, 0.01f, kLength}, At({side * 2.5f * kLane, 0.003f, 0}));
    MeshBuilder& dashes = make("LaneLines", {0.75f, 0.95f, 1, 1}, {0.45f, 0.7f, 0.8f, 1});
    for (int edge = -2; edge <= 1; ++edge) {
        // Dashes are 2.5 apart, and the step from 3.75 to the next tile's first at 6.25 is 2.5 as
        // well, so the joint between tiles does not show. A new spacing has to divide the tile's
        // length evenly.
        for (float z : {-3.75f, -1.25f, 1.25f, 3.75f})
            dashes.Box({0.025f, 0.01f, 1.1f},
                       At({(static_cast<float>(edge) + 0.5f) * kLane, 0.003f, z}));
    }
    // Kerbs, guard rails on short posts with a reflector each: they stream past and show the
    // speed.
    MeshBuilder& kerbs = make("Kerbs", {0.28f, 0.26f, 0.36f, 1});
    MeshBuilder& rails = make("Rails", {0.5f, 0.5f, 0.6f, 1});
    MeshBuilder& reflectors = make("Reflectors", kAmber, kAmber);
    for (float side : {-1.0f, 1.0f}) {
        kerbs.Box({0.1f, 0.05f, kLength}, At({side * 1.2f, 0.025f, 0}));
        rails.Box({0.02f, 0.05f, kLength}, At({side * 1.36f, 0.16f, 0}));
        for (int i = 0; i < 8; ++i) {
            // Half a step in from the tile's end: posts run from -4.375 to 4.375 in steps of 1.25,
            // and the next tile carries on at 5.625.
            const float z = -kLength / 2 + 0.625f + 1.25f * static_cast<float>(i);
            rails.Box({0.035f, 0.18f, 0.035f}, At({side * 1.38f, 0.09f, z}));
            reflectors.Box({0.012f, 0.025f, 0.05f}, At({side * 1.345f, 0.16f, z}));
        }
    }
    // A street lamp on each side, out of step with each other.
    MeshBuilder& poles = make("Poles", {0.3f, 0.3f, 0.38f, 1});
    MeshBuilder& cyan = make("LampsCyan", kCyan, kCyan);
    MeshBuilder& pink = make("LampsMagenta", kMagenta, kMagenta);
    for (float side : {-1.0f, 1.0f}) {
        // The left lamp stands at -2.5 and the right one at 2.5, so along a row of tiles a lamp
        // comes every 5 units on alternating sides.
        const float z = side * 2.5f;
        poles.Cylinder(0.03f, 1.6f, 8, At({side * 1.6f, 0.8f, z}));
        poles.Box({0.5f, 0.035f, 0.04f}, At({side * 1.38f, 1.6f, z}));
        (side < 0 ? pink : cyan).Box({0.22f, 0.025f, 0.09f}, At({side * 1.22f, 1.575f, z}));
    }
    // The city: a few blocks on each side with lit windows.
    struct Block {
        float x, z, width, height, depth;
        int floors;
        Windows windows;
    };
    // Both layouts keep two blocks on either side, and their depths stay within -5 to 5 along z,
    // so buildings of neighbouring tiles do not run into each other.
    const std::array<Block, 4> kBlocks[2] = {
        {{{-5, -2.5f, 3, 4.5f, 4, 5, kCyanWindows},
          {-7.5f, 2.5f, 3.5f, 8, 4.5f, 9, kMagentaWindows},
          {5.5f, -2, 3, 6, 5, 7, kAmberWindows},
          {4.8f, 3, 2.5f, 3, 3, 3, kCyanWindows}}},
        {{{-4.6f, 1, 2.5f, 3.5f, 5, 4, kAmberWindows},
          {-8, -2.5f, 4, 10, 4, 11, kCyanWindows},
          {6.5f, 1.5f, 4, 9, 5, 10, kMagentaWindows},
          {4.5f, -3, 2.2f, 2.5f, 3, 2, kAmberWindows}}},
    };
    // Even variants take the first layout and odd ones the second, so variants 0 and 2 give the
    // same tile under the same mesh names. The variant must not be negative, since the remainder
    // is used as an index.
    for (const Block& block : kBlocks[variant % 2])
        Building(make, {block.x, 0, block.z}, {block.width, block.height, block.depth},
                 block.floors, block.windows);
    return make.Build("Road" + std::to_string(variant % 2));
}

Vector3 Models::BossMuzzle() {
    // Just 0.02 in front of the cannon's mouth: the barrel in Boss is centred at z = 0.46 with a
    // length of 0.36 and ends at 0.64. The two must be changed together; the small halo ring
    // follows by itself, as it is placed from this point.
    return {0, -0.17f, 0.66f};
}

Models::Model Models::Boss() {
    ModelMaker make;
    MeshBuilder& hull = make("Hull", {0.24f, 0.2f, 0.34f, 1});
    // The hull is two tapers meeting at y = 0 in a shared rim of 1 by 0.9. The boss is modelled
    // around that rim, with parts above and below zero, unlike the vehicles, which stand on it.
    AddTaper(hull, {0.35f, 0.35f}, {1, 0.9f}, 0.3f, At({0, -0.15f, 0}));
    AddTaper(hull, {1, 0.9f}, {0.55f, 0.5f}, 0.22f, At({0, 0.11f, 0}), -0.06f);
    hull.Cylinder(0.075f, 0.36f, 10, At({0, -0.17f, 0.46f}, {90, 0, 0}));  // the cannon
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {0.22f, -0.22f})
            hull.Cylinder(0.1f, 0.06f, 10, At({side * 0.26f, -0.3f, z}));  // the lift jets
    }
    MeshBuilder& armour = make("Armour", {0.5f, 0.07f, 0.22f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // Position and roll are both multiplied by the side, which makes the right plate a mirror
        // image of the left one.
        armour.Box({0.6f, 0.05f, 0.42f}, At({side * 0.72f, -0.02f, -0.05f}, {0, 0, side * -14}));
        armour.Box({0.06f, 0.34f, 0.34f}, At({side * 1.0f, -0.16f, -0.05f}, {0, 0, side * 8}));
        // The jaws reach forward either side of the cannon.
        Bar(armour, {side * 0.3f, -0.06f, 0.36f}, {side * 0.2f, -0.2f, 0.82f}, 0.07f);
    }
    AddTaper(armour, {0.06f, 0.42f}, {0.02f, 0.16f}, 0.22f, At({0, 0.33f, -0.08f}), -0.08f);
    // One wide red eye under the brow, and slits along the flanks.
    MeshBuilder& eye = make("Eye", {1, 0.1f, 0.25f, 1}, {1, 0.08f, 0.2f, 1});
    // Lies on the sloping front of the upper hull, which at y = 0.05 is at about z = 0.39 and
    // leans back some 50 degrees. A change to that taper would sink the eye or leave it floating.
    eye.Box({0.5f, 0.085f, 0.03f}, At({0, 0.05f, 0.39f}, {-48, 0, 0}));
    for (float side : {-1.0f, 1.0f})
        eye.Cylinder(0.05f, 0.03f, 10, At({side * 0.2f, -0.1f, 0.36f}, {70, 0, 0}));
    for (float side : {-1.0f, 1.0f})
        eye.Box({0.03f, 0.03f, 0.3f}, At({side * 0.47f, -0.08f, 0.02f}, {0, 0, 0}));
    MeshBuilder& jets = make("Jets", kViolet, kViolet);
    for (float side : {-1.0f, 1.0f}) {
        // Glowing discs under the lift jets, narrower than they are and reaching down to -0.345, a
        // little below the housings' end at -0.33, so their undersides show.
        for (float z : {0.22f, -0.22f})
            jets.Cylinder(0.075f, 0.02f, 10, At({side * 0.26f, -0.335f, z}));
        jets.Box({0.04f, 0.04f, 0.2f}, At({side * 1.0f, -0.34f, -0.05f}));
    }
    MeshBuilder& halo = make("Halo", kMagenta, kMagenta);
    halo.Ring(0.68f, 0.022f, 40, 6, At({0, -0.04f, 0}, {90, 0, 0}));
    halo.Ring(0.085f, 0.015f, 16, 6, At(BossMuzzle() - Vector3(0, 0, 0.02f)));
    return make.Build("Boss");
}

Material Models::MaterialOf(const Part& part) {
    Material material(part.color);
    // Black, the default glow in ModelMaker, stands for a part that does not shine, and its
    // material is left without an emission colour.
    if (part.glow != Color::Black())
        material.SetColor(kEmissionColor, part.glow);
    return material;
}

}  // namespace vt
