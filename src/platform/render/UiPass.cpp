/*
 * Collects the whole UI as textured quads on the CPU, then sends it to GL in one upload. Draw
 * turns items and particle effects into vertices and a list of commands, each a run of indices
 * sharing texture, mode and clip; Submit uploads both buffers and issues one draw call per
 * command. Every quad is four vertices and six indices, and the index arithmetic throughout
 * depends on that. BeginCommand must come before the AddQuad calls it covers, since quads are
 * counted to the last command. Glyphs may be added to the font's atlas while texts are laid out,
 * so the atlas is uploaded only in Submit.
 */
#include "platform/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/ParticleSystem.h"
#include "platform/render/RenderStats.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

// Positions arrive in screen pixels with the origin at the lower left and are mapped to GL's -1 to
// 1: on a screen 1280 wide, x = 320 becomes 320 / 1280 * 2 - 1 = -0.5.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0: a picture tinted by the colour. Mode 1: a glyph of the distance-field atlas, whose
// edge lies at one half; the edge is smoothed over about a pixel at any text size. Mode 2: a
// soft round glow, premultiplied for adding onto the picture.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        float d = texture(uTexture, vUv).r;
        float w = clamp(fwidth(d) * 0.7, 0.01, 0.25);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    } else if (uMode == 2) {
        vec2 p = vUv * 2.0 - 1.0;
        float glow = clamp(1.0 - dot(p, p), 0.0, 1.0);
        fragColor = vec4(vColor.rgb * (vColor.a * glow * glow), 1.0);
    } else {
        fragColor = texture(uTexture, vUv) * vColor;
    }
}
)";

}  // namespace

UiPass::UiPass(const std::string& fontPath, const std::string& pictureFolder)
    : mFont(Font::Load(fontPath)),
      mTextures(pictureFolder),
      mProgram("ui", kVertexShader, kFragmentShader) {
    mScreen = mProgram.Uniform("uScreen");
    mMode = mProgram.Uniform("uMode");
    mTexture = mProgram.Uniform("uTexture");
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so the vertex buffer has to be
    // bound before the attributes are described. The three attributes are position, texture
    // coordinates and colour, interleaved in Vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glGenBuffers(1, &mIndexBuffer);
    // The index buffer's binding is part of the vertex array's state, so it is made while the
    // array is bound and stays with it for every later draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBindVertexArray(0);
    glGenTextures(1, &mAtlas);
}

UiPass::~UiPass() {
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteBuffers(1, &mVertexBuffer);
    glDeleteBuffers(1, &mIndexBuffer);
    glDeleteTextures(1, &mAtlas);
}

// Starts a run of quads, or carries on the last one if texture, mode and clip agree. Only the last
// command is compared: joining an earlier one would merge more, but would draw the quads out of
// their back-to-front order. Clip rectangles are ignored when neither run is clipped.
void UiPass::BeginCommand(GLuint texture, Mode mode, bool clipped, const Rect& clip) {
    // Position in the index buffer of the next quad: 8 vertices so far are 2 quads, so the run
    // starts at index 12.
    const auto first = static_cast<uint32_t>(mVertices.size() / 4 * 6);
    if (!mCommands.empty()) {
        const Command& last = mCommands.back();
        const bool sameClip = last.clipped == clipped && (!clipped || last.clip == clip);
        if (last.texture == texture && last.mode == mode && sameClip)
            return;
    }
    mCommands.push_back({texture, mode, clipped, clip, first, 0});
}

// Appends one quad to the current command, so at least one BeginCommand must have run since the
// commands were cleared. The corner order has to match the triangles EnsureIndices builds.
void UiPass::AddQuad(const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax,
                     const Color& color) {
    // Corners: lower left, upper left, upper right, lower right.
    const Vector2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    for (int i = 0; i < 4; ++i) {
        mVertices.push_back(
            {corners[i].x, corners[i].y, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a});
    }
    mCommands.back().count += 6;
}

// The corner radius counts only for an image without a picture name; a named picture is drawn as a
// plain quad. An empty name without a radius gets the white texture, so only the item's colour
// shows.
void UiPass::AddImage(const UiDrawItem& item) {
    const std::string& name = item.image->imageName();
    if (name.empty() && item.cornerRadius > 0) {
        AddRoundedPanel(item);
        return;
    }
    BeginCommand(mTextures.Get(name, mPictures), Mode::Picture, item.clipped, item.clip);
    // Pictures are stored top row first.
    AddQuad(item.corners, {0, 1}, {1, 0}, item.color);
}

void UiPass::AddRoundedPanel(const UiDrawItem& item) {
    // Nine pieces of one disc: its quarters in the corners, its middle row and column stretched
    // along the edges, its centre over the rest.
    const Vector2 origin = item.corners[0];
    // The edge vectors carry the element's rotation and scale, so the pieces turn with it; their
    // lengths are its size in screen pixels.
    const Vector2 across = item.corners[3] - origin, up = item.corners[1] - origin;
    const float width = glm::length(across), height = glm::length(up);
    if (width <= 0 || height <= 0)
        return;
    // Limited to half the shorter side so that opposite corners cannot overlap. A 200 by 40 panel
    // asking for 30 gets 20: the columns split at 0.1 and 0.9, and the rows both at 0.5, leaving
    // the middle row without height.
    const float radius = std::min({item.cornerRadius, width / 2, height / 2});
    const float xs[4] = {0, radius / width, 1 - radius / width, 1};
    const float ys[4] = {0, radius / height, 1 - radius / height, 1};
    // The two middle values are equal, so the inner pieces stretch the disc's centre lines, while
    // the outer ones show its curved quarters.
    constexpr float uvs[4] = {0, 0.5f, 0.5f, 1};
    BeginCommand(mTextures.disc(), Mode::Picture, item.clipped, item.clip);
    const auto at = [&](int i, int j) { return origin + across * xs[i] + up * ys[j]; };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            AddQuad({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, {uvs[i], uvs[j]},
                    {uvs[i + 1], uvs[j + 1]}, item.color);
        }
    }
}

// Lays the text out in an upright box of the element's on-screen size, then carries each glyph
// corner over to the element's real position and rotation. Without a font, texts are left out and
// the rest of the UI still draws.
void UiPass::AddText(const UiDrawItem& item) {
    if (!mFont || item.text->text().empty())
        return;
    const Vector2 origin = item.corners[0];
    const Vector2 across = item.corners[3] - origin, up = item.corners[1] - origin;
    const float width = glm::length(across), height = glm::length(up);
    if (width <= 0 || height <= 0)
        return;
    // Unit vectors along the element's sides, so a glyph coordinate of one pixel moves one pixel
    // on the screen, whatever the element's rotation.
    const Vector2 u = across / width, v = up / height;
    mGlyphs.clear();
    TextLayout::Lay(*mFont, item.text->text(), item.fontSize, {width, height},
                    item.text->alignment(), mGlyphs);
    BeginCommand(mAtlas, Mode::Text, item.clipped, item.clip);
    const auto place = [&](float x, float y) { return origin + u * x + v * y; };
    for (const Font::Quad& glyph : mGlyphs) {
        const std::array<Vector2, 4> corners = {
            place(glyph.min.x, glyph.min.y), place(glyph.min.x, glyph.max.y),
            place(glyph.max.x, glyph.max.y), place(glyph.max.x, glyph.min.y)};
        AddQuad(corners, glyph.uvMin, glyph.uvMax, item.color);
    }
}

// Adds a square for each living particle of one effect, in a single unclipped run. The squares
// stay upright on the screen even when the element is rotated.
void UiPass::AddParticles(const RenderQueue::UiParticles& effect) {
    // Particles move in the units of the element they were emitted from, around its pivot.
    const RectTransform::Placement placement = effect.rect->placement();
    // Length of the matrix's second column: how many screen pixels one unit along the element's y
    // axis covers. It is used for both width and height of a particle.
    const float scale = glm::length(glm::vec2(placement.toScreen[1]));
    const Vector3 origin = effect.rect->transform().position();
    const ParticleSystem::Settings& settings = effect.system->settings();
    BeginCommand(mTextures.white(), Mode::Glow);
    for (const ParticleSystem::Particle& p : effect.system->particles()) {
        // The share of its life a particle has left, which also shrinks it. At age 1.5 of 2 this
        // is 0.25; with size 8 and scale 2, half the side is 8 * 0.25 * 2 * 0.5 = 2 pixels. A
        // lifetime of zero gives 0, and the particle is skipped.
        const float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 0;
        const float half = settings.size * life * scale * 0.5f;
        if (half <= 0)
            continue;
        const Vector2 at = placement.ToScreen(Vector2(p.position - origin));
        AddQuad({at + Vector2(-half, -half), at + Vector2(-half, half), at + Vector2(half, half),
                 at + Vector2(half, -half)},
                {0, 0}, {1, 1}, settings.color);
    }
}

// Sends the whole atlas again, but only when the font's version differs from the one last sent.
// The texture's handle stays the same, so commands recorded before the upload remain valid.
void UiPass::UploadAtlas() {
    if (!mFont || mFont->atlasVersion() == mAtlasVersion)
        return;
    mAtlasVersion = mFont->atlasVersion();
    glBindTexture(GL_TEXTURE_2D, mAtlas);
    // The atlas has one byte per texel and its rows are packed without padding, which GL's default
    // alignment of four does not promise to match.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, mFont->atlas().data());
    // No mipmaps are made here, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Makes the index buffer long enough for this many quads. The indices depend only on a quad's
// number, so they are kept from frame to frame. The vertex array must already be bound, as binding
// the index buffer changes whichever array is current.
void UiPass::EnsureIndices(size_t quads) {
    if (quads <= mIndexQuads)
        return;
    // Growing at least twofold keeps a slowly growing UI from rebuilding the buffer every frame.
    mIndexQuads = std::max(quads, mIndexQuads * 2);
    std::vector<uint32_t> indices;
    indices.reserve(mIndexQuads * 6);
    for (uint32_t q = 0; q < mIndexQuads; ++q) {
        const uint32_t v = q * 4;
        // Two triangles along the diagonal from lower left to upper right: quad 1 gives 4, 5, 6
        // and 4, 6, 7.
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
}

void UiPass::Draw(const std::vector<UiDrawItem>& items,
                  const std::vector<RenderQueue::UiParticles>& particles, int width, int height,
                  RenderStats& stats, const Pictures* pictures) {
    mPictures = pictures;
    mVertices.clear();
    mCommands.clear();
    for (const UiDrawItem& item : items) {
        // Fully transparent items add no quads, though they still count in uiItems below.
        if (item.color.a <= 0)
            continue;
        // An item may have both; the image goes first so that the text lies on top of it.
        if (item.image)
            AddImage(item);
        if (item.text)
            AddText(item);
    }
    for (const RenderQueue::UiParticles& effect : particles)
        AddParticles(effect);
    stats.uiItems += static_cast<int>(items.size());
    if (mVertices.empty() || !mProgram.valid())
        return;
    Submit(width, height, stats);
}

void UiPass::WarmUp() {
    if (!mProgram.valid())
        return;
    mVertices.clear();
    mCommands.clear();
    const std::array<Vector2, 4> pixel = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1),
                                          Vector2(1, 0)};
    const Color color{1, 1, 1, 0.5f};
    BeginCommand(mTextures.white(), Mode::Picture);
    AddQuad(pixel, {0, 1}, {1, 0}, color);
    // The clip differs from the run before, so this opens a second command and the panel is also
    // drawn with the scissor on.
    BeginCommand(mTextures.white(), Mode::Picture, true, Rect{0, 0, 1, 1});
    AddQuad(pixel, {0, 1}, {1, 0}, color);
    BeginCommand(mAtlas, Mode::Text);
    AddQuad(pixel, {0, 0}, {1, 1}, color);
    BeginCommand(mTextures.white(), Mode::Glow);
    AddQuad(pixel, {0, 0}, {1, 1}, color);
    // A throwaway count, so that warming up does not show in the frame's statistics.
    RenderStats stats;
    Submit(1, 1, stats);
    mVertices.clear();
    mCommands.clear();
}

// Uploads what has been collected and draws the commands in order. It expects at least one quad
// and a valid program, which both callers see to.
void UiPass::Submit(int width, int height, RenderStats& stats) {
    UploadAtlas();
    glBindVertexArray(mVertexArray);
    EnsureIndices(mVertices.size() / 4);
    const auto bytes = static_cast<GLsizeiptr>(mVertices.size() * sizeof(Vertex));
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    mVertexCapacity = std::max(mVertexCapacity, bytes);
    // The buffer is given new storage before it is filled, so the driver need not wait for draws
    // still reading the old contents. The size never shrinks, which keeps the requests alike from
    // frame to frame.
    glBufferData(GL_ARRAY_BUFFER, mVertexCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mVertices.data());

    mProgram.Use();
    glUniform2f(mScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(mTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Order alone decides what covers what; depth left by the cameras would otherwise hide parts
    // of the UI.
    glDisable(GL_DEPTH_TEST);
    // The quads' corners run clockwise, which GL by default takes for the back side, so culling
    // would drop them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (const Command& command : mCommands) {
        // A run can stay empty, for instance when all particles of an effect have burnt out.
        if (command.count == 0)
            continue;
        if (command.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor is measured from the lower left, as the UI's positions are, so no flip
            // is needed.
            glScissor(static_cast<GLint>(std::floor(command.clip.x)),
                      static_cast<GLint>(std::floor(command.clip.y)),
                      static_cast<GLsizei>(std::ceil(command.clip.width)),
                      static_cast<GLsizei>(std::ceil(command.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, command.texture);
        glUniform1i(mMode, static_cast<GLint>(command.mode));
        if (command.mode == Mode::Glow) {
            // The shader has already multiplied the glow by its alpha, so it is simply added and
            // overlapping particles get brighter.
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            // Alpha is blended with its own factors so that an opaque picture stays opaque:
            // drawing 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give
            // 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        }
        // The last argument is an offset in bytes, four per index: a run starting at index 12
        // begins at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(command.first) * 4));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace vt
