/*
 * Draws textured quads over an underlay picture with direct OpenGL calls inside SDL's own GL
 * renderer, the mixing done in a fragment shader. open() has to succeed first: it fetches the GL
 * entry points, links the program and keeps both for later. draw() then turns SDL textures into GL
 * names through nameOf(), flushes SDL's queue, and draws with the program between saving and
 * restoring the state it switches. A false from either means the caller got no mix.
 */
#include "engine/UnderlayMix.hpp"

#include <SDL_opengl.h>

#include <cstddef>
#include <cstdint>

namespace qv {

namespace {

// GLSL 1.10, as SDL's own shaders: the vertex is placed as SDL places it (its projection is
// current), the picture is sampled and tinted as SDL's texture shader does, and the underlay
// is read where the pixel lies (the screen's rows count from the bottom, the picture's from the top).
const char* const kVertex =
    "varying vec2 uv;\n"
    "varying vec4 tint;\n"
    "void main() {\n"
    "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "    uv = gl_MultiTexCoord0.xy;\n"
    "    tint = gl_Color;\n"
    "}\n";
// The output is mixed here from straight alpha: with t.a = 0.25 the pixel is a quarter of the
// tinted picture and three quarters of the underlay, and its own alpha is 1.
const char* const kFragment =
    "uniform sampler2D top;\n"
    "uniform sampler2D under;\n"
    "uniform vec2 texel;\n"
    "uniform float height;\n"
    "varying vec2 uv;\n"
    "varying vec4 tint;\n"
    "void main() {\n"
    "    vec4 t = texture2D(top, uv) * tint;\n"
    "    vec3 u = texture2D(under, vec2(gl_FragCoord.x, height - gl_FragCoord.y) * texel).rgb;\n"
    "    gl_FragColor = vec4(t.rgb * t.a + u * (1.0 - t.a), 1.0);\n"
    "}\n";

template <typename F>
bool load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return f != nullptr;
}

}  // namespace

// Entry points are fetched at run time. APIENTRY has to stay in each type, since on 32-bit Windows
// GL's calling convention differs from the default one.
struct UnderlayMix::Gl {
    void(APIENTRY* GetIntegerv)(GLenum, GLint*) = nullptr;
    GLboolean(APIENTRY* IsEnabled)(GLenum) = nullptr;
    void(APIENTRY* Enable)(GLenum) = nullptr;
    void(APIENTRY* Disable)(GLenum) = nullptr;
    void(APIENTRY* BindTexture)(GLenum, GLuint) = nullptr;
    void(APIENTRY* ActiveTexture)(GLenum) = nullptr;
    // Separate from ActiveTexture: this one picks the unit whose coordinate array is set, the
    // other the unit whose texture is bound.
    void(APIENTRY* ClientActiveTexture)(GLenum) = nullptr;
    void(APIENTRY* BindBuffer)(GLenum, GLuint) = nullptr;
    void(APIENTRY* EnableClientState)(GLenum) = nullptr;
    void(APIENTRY* DisableClientState)(GLenum) = nullptr;
    void(APIENTRY* VertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* ColorPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* TexCoordPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    void(APIENTRY* DrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
    GLuint(APIENTRY* CreateShader)(GLenum) = nullptr;
    void(APIENTRY* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*) = nullptr;
    void(APIENTRY* CompileShader)(GLuint) = nullptr;
    void(APIENTRY* GetShaderiv)(GLuint, GLenum, GLint*) = nullptr;
    void(APIENTRY* DeleteShader)(GLuint) = nullptr;
    GLuint(APIENTRY* CreateProgram)() = nullptr;
    void(APIENTRY* AttachShader)(GLuint, GLuint) = nullptr;
    void(APIENTRY* LinkProgram)(GLuint) = nullptr;
    void(APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*) = nullptr;
    void(APIENTRY* DeleteProgram)(GLuint) = nullptr;
    void(APIENTRY* UseProgram)(GLuint) = nullptr;
    GLint(APIENTRY* GetUniformLocation)(GLuint, const GLchar*) = nullptr;
    void(APIENTRY* Uniform1i)(GLint, GLint) = nullptr;
    void(APIENTRY* Uniform1f)(GLint, GLfloat) = nullptr;
    void(APIENTRY* Uniform2f)(GLint, GLfloat, GLfloat) = nullptr;

    // The chain stops at the first name not found and leaves the later pointers null, so a table
    // that returned false must not be used; open() drops it. The qv:: is needed because this
    // member hides the free template of the same name.
    bool load() {
        return qv::load(GetIntegerv, "glGetIntegerv") && qv::load(IsEnabled, "glIsEnabled") && qv::load(Enable, "glEnable") &&
               qv::load(Disable, "glDisable") && qv::load(BindTexture, "glBindTexture") &&
               qv::load(ActiveTexture, "glActiveTexture") && qv::load(ClientActiveTexture, "glClientActiveTexture") &&
               qv::load(BindBuffer, "glBindBuffer") && qv::load(EnableClientState, "glEnableClientState") &&
               qv::load(DisableClientState, "glDisableClientState") && qv::load(VertexPointer, "glVertexPointer") &&
               qv::load(ColorPointer, "glColorPointer") && qv::load(TexCoordPointer, "glTexCoordPointer") &&
               qv::load(DrawElements, "glDrawElements") && qv::load(CreateShader, "glCreateShader") &&
               qv::load(ShaderSource, "glShaderSource") && qv::load(CompileShader, "glCompileShader") &&
               qv::load(GetShaderiv, "glGetShaderiv") && qv::load(DeleteShader, "glDeleteShader") &&
               qv::load(CreateProgram, "glCreateProgram") && qv::load(AttachShader, "glAttachShader") &&
               qv::load(LinkProgram, "glLinkProgram") && qv::load(GetProgramiv, "glGetProgramiv") &&
               qv::load(DeleteProgram, "glDeleteProgram") && qv::load(UseProgram, "glUseProgram") &&
               qv::load(GetUniformLocation, "glGetUniformLocation") && qv::load(Uniform1i, "glUniform1i") &&
               qv::load(Uniform1f, "glUniform1f") && qv::load(Uniform2f, "glUniform2f");
    }

    // Returns 0 when creation or compiling fails, having deleted the failed shader, so the caller
    // only tests the name. The source must end in a null character, as no length is passed.
    GLuint shader(GLenum kind, const char* source) {
        GLuint s = CreateShader(kind);
        if (!s) return 0;
        ShaderSource(s, 1, &source, nullptr);
        CompileShader(s);
        GLint ok = GL_FALSE;
        GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        DeleteShader(s);
        return 0;
    }
};

UnderlayMix::UnderlayMix() = default;
// The renderer, and its context, may be gone by now; a program dies with its context.
UnderlayMix::~UnderlayMix() = default;

// Members are assigned only once everything has worked, so a failed call leaves the object as it
// was.
bool UnderlayMix::open(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Only the desktop "opengl" backend will do: the shaders and draw() rely on fixed-function
    // matrices and client arrays.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strcmp(info.name, "opengl") != 0) return false;
    // SDL pads textures to powers of two (and its coordinates with them) where the driver has
    // no other sizes; the picture's coordinates here are those of the texture itself.
    if (!SDL_GL_GetCurrentContext() || !SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two")) return false;
    auto gl = std::make_unique<Gl>();
    if (!gl->load()) return false;
    SDL_RenderFlush(renderer);
    GLuint vs = gl->shader(GL_VERTEX_SHADER, kVertex), fs = gl->shader(GL_FRAGMENT_SHADER, kFragment);
    GLuint program = vs && fs ? gl->CreateProgram() : 0;
    if (program) {
        gl->AttachShader(program, vs);
        gl->AttachShader(program, fs);
        gl->LinkProgram(program);
        GLint ok = GL_FALSE;
        gl->GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            gl->DeleteProgram(program);
            program = 0;
        }
    }
    // Reached whether linking worked or not. GL keeps a shader that is still attached until its
    // program goes, so deleting here doesn't harm a linked program.
    if (vs) gl->DeleteShader(vs);
    if (fs) gl->DeleteShader(fs);
    if (!program) return false;
    topAt_ = gl->GetUniformLocation(program, "top");
    underAt_ = gl->GetUniformLocation(program, "under");
    scaleAt_ = gl->GetUniformLocation(program, "texel");
    heightAt_ = gl->GetUniformLocation(program, "height");
    gl_ = std::move(gl);
    renderer_ = renderer;
    program_ = program;
    return true;
}

// A texture's name is learnt once, by having SDL draw a triangle of no area with it (SDL binds
// it, and knows it bound it), and kept with the texture, which takes it along when it goes.
unsigned UnderlayMix::nameOf(SDL_Texture* t) {
    // The user data pointer holds the name itself as a number, not an address. Nothing else may
    // store user data on these textures, or it would be taken for a name.
    if (void* known = SDL_GetTextureUserData(t)) return unsigned(reinterpret_cast<std::uintptr_t>(known));
    const SDL_Vertex none[3] = {};
    if (SDL_RenderGeometry(renderer_, t, none, 3, nullptr, 0) != 0) return 0;
    // SDL only queues the triangle; without the flush the binding read below could still be that
    // of an earlier texture.
    SDL_RenderFlush(renderer_);
    GLint active = 0, name = 0;
    gl_->GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // The binding query answers for the active unit, so any unit but 0 is refused as a failure.
    if (active != GL_TEXTURE0) return 0;
    gl_->GetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    if (name > 0) SDL_SetTextureUserData(t, reinterpret_cast<void*>(std::uintptr_t(name)));
    return unsigned(name);
}

bool UnderlayMix::draw(const Piece* pieces, int count, SDL_Texture* under, int underW, int underH, int targetH) {
    if (!ready() || !under || underW <= 0 || underH <= 0 || count <= 0) return false;
    const unsigned underName = nameOf(under);
    if (!underName) return false;
    // Every name is learnt before any state changes, because nameOf() may make SDL draw. The calls
    // in the drawing loop then just read the stored name, and a missing texture fails before any
    // piece is drawn.
    for (int i = 0; i < count; ++i)
        if (!pieces[i].texture || !nameOf(pieces[i].texture)) return false;
    SDL_RenderFlush(renderer_);  // what SDL queued is drawn first
    Gl& gl = *gl_;

    // What SDL set is put back as it was; SDL goes on from what it believes it set.
    GLint program = 0, unit0 = 0, unit1 = 0, buffer = 0, clientUnit = 0, active = 0;
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    if (active != GL_TEXTURE0) return false;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    gl.GetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &unit0);
    const GLboolean blend = gl.IsEnabled(GL_BLEND), vertices = gl.IsEnabled(GL_VERTEX_ARRAY),
                    colours = gl.IsEnabled(GL_COLOR_ARRAY);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &unit1);
    gl.BindTexture(GL_TEXTURE_2D, underName);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.ClientActiveTexture(GL_TEXTURE0);
    // Asked only now because this flag belongs to the client unit, which must be unit 0 first.
    const GLboolean coords = gl.IsEnabled(GL_TEXTURE_COORD_ARRAY);

    gl.UseProgram(program_);
    // Samplers take unit numbers, not texture names.
    gl.Uniform1i(topAt_, 0);
    gl.Uniform1i(underAt_, 1);
    gl.Uniform2f(scaleAt_, 1.0f / float(underW), 1.0f / float(underH));
    // Rows are flipped by the target's height, not the underlay's: with a target 600 high, the top
    // row has y = 599.5 and reads 600 - 599.5 = 0.5, the underlay's first row, even if that is 720
    // high.
    gl.Uniform1f(heightAt_, float(targetH));
    // The shader has already mixed; an additive blend mode, say, would add the target's colour
    // again.
    if (blend) gl.Disable(GL_BLEND);
    // With a buffer bound, the array pointers below would be taken as offsets into it rather than
    // as addresses.
    if (buffer) gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (!vertices) gl.EnableClientState(GL_VERTEX_ARRAY);
    if (!colours) gl.EnableClientState(GL_COLOR_ARRAY);
    if (!coords) gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Both triangles share the diagonal from corner 0 to corner 2, so a piece's corners must run
    // around the quad in order.
    static const GLuint kQuad[6] = {0, 1, 2, 0, 2, 3};
    const GLsizei stride = sizeof(SDL_Vertex);
    for (int i = 0; i < count; ++i) {
        const char* base = reinterpret_cast<const char*>(pieces[i].corners);
        gl.BindTexture(GL_TEXTURE_2D, nameOf(pieces[i].texture));
        gl.VertexPointer(2, GL_FLOAT, stride, base + offsetof(SDL_Vertex, position));
        // Colour bytes arrive in the shader scaled to 0..1, so 255 becomes 1.0.
        gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(SDL_Vertex, color));
        gl.TexCoordPointer(2, GL_FLOAT, stride, base + offsetof(SDL_Vertex, tex_coord));
        // The corners are read from the caller's memory during this call, so the pieces need not
        // outlive draw().
        gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, kQuad);
    }

    // Unit 0 is still active on both the server and client side, so its texture and coordinate
    // array are put back before the client unit changes.
    gl.BindTexture(GL_TEXTURE_2D, GLuint(unit0));
    if (!coords) gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (!colours) gl.DisableClientState(GL_COLOR_ARRAY);
    if (!vertices) gl.DisableClientState(GL_VERTEX_ARRAY);
    if (buffer) gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    if (blend) gl.Enable(GL_BLEND);
    gl.UseProgram(GLuint(program));
    gl.ClientActiveTexture(GLenum(clientUnit));
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, GLuint(unit1));
    // Unit 0 was active on entry, as checked above, so this restores it.
    gl.ActiveTexture(GL_TEXTURE0);
    return true;
}

}  // namespace qv
