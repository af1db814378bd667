/*
 * Two shader pairs: one lights 3D meshes in world space, the other paints UI quads given in
 * pixels. In both, the vertex stage only places the corners and passes values on, and the fragment
 * stage decides colour and alpha. UiRenderer looks its uniforms up by name, and OpenGL silently
 * ignores writes to a name it cannot find, so a uniform renamed here has to be renamed there too.
 * The attribute locations must likewise match the vertex layouts set up in C++.
 */
#pragma once
// GLSL bodies of the renderer's programs (the version line is prepended by Program).

namespace platform::gl::shaders {

// Keeps the world position beside the clip position, because the fragment stage needs it for
// stripes, grid cells and lamp distances. The normal leaves here unnormalised; interpolation would
// change its length anyway, so the fragment stage normalises it.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Stripes change alpha only, so they need blending to show: with period 2, x + z = 0 gives band 1
// and alpha times 0.35, while x + z = 1 gives band 0 and full alpha. A pixel off the grid gets no
// lamps, just ambient and sun. A cell mask of 5 visits lamp 0, then lamp 2; bits from kMaxLights
// up must stay clear, as they would index past the arrays. Lamp ranges must be above zero because
// the fade divides by them; at half range the fade is 0.25.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
uniform float uStripes;  // period of diagonal danger stripes in world units; 0: none
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uSunColor;
const int kMaxLights = 8;
uniform vec4 uLightPosition[kMaxLights];   // xyz, range
uniform vec4 uLightDirection[kMaxLights];  // forward, cosine of the half angle (-2: point light)
uniform vec3 uLightColor[kMaxLights];
// Which lamps can reach each cell of the ground (bit i: lamp i), so a pixel adds only those.
uniform highp usampler2D uLightGrid;  // integer samplers have no default precision in GLES
uniform vec2 uGridOrigin;
uniform float uGridCell;
uniform ivec2 uGridSize;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 base = uColor * vColor;
  if (uStripes > 0.0) {
    // Bands across x + z, fixed in the world; their borders smoothed over one pixel.
    float u = (vWorld.x + vWorld.z) / uStripes;
    float band = abs(fract(u) - 0.5) * 2.0;
    float aa = max(fwidth(u) * 2.0, 1e-3);
    float dark = smoothstep(0.5 - aa, 0.5 + aa, band);
    base.a *= mix(1.0, 0.35, dark);
  }
  // Soft hemisphere ambient keeps shadowed sides readable; flat colours stay flat.
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  light += uSunColor * max(dot(n, uSunDirection), 0.0);
  ivec2 cell = ivec2(floor((vWorld.xz - uGridOrigin) / uGridCell));
  bool onGrid = all(greaterThanEqual(cell, ivec2(0))) && all(lessThan(cell, uGridSize));
  uint lamps = onGrid ? texelFetch(uLightGrid, clamp(cell, ivec2(0), max(uGridSize - 1, ivec2(0))), 0).r : 0u;
  // Lowest bit first, the order of the lamps; a loop the compiler cannot unroll, so a pixel
  // pays only for the lamps that reach it.
  while (lamps != 0u) {
    uint lowest = lamps & (~lamps + 1u);
    lamps ^= lowest;
    int i = int(log2(float(lowest)) + 0.5);
    vec3 toLight = uLightPosition[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float fade = clamp(1.0 - d / uLightPosition[i].w, 0.0, 1.0);
    fade *= fade;
    float cosOuter = uLightDirection[i].w;
    if (cosOuter > -1.5) {
      float c = dot(-l, uLightDirection[i].xyz);
      fade *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.2), c);
    }
    light += uLightColor[i] * fade * max(dot(n, l), 0.0);
  }
  fragColor = vec4(base.rgb * mix(light, vec3(1.0), uUnlit) + uEmission, base.a);
}
)";

// Screen-space quads of the UI: pixel rectangles, a texture or none, a colour, fill clipping.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, top left origin
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vPixel;
void main() {
  vUv = aUv;
  vPixel = aPosition;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Fill is tested first, in 0..1 rectangle coordinates. For a clockwise radial fill from the
// bottom, the middle of the left edge lies a quarter turn on, so it shows once uFillAmount reaches
// 0.25. The border mix divides by the combined alpha because blending multiplies the colour by
// alpha again. Disc edges fade after the border is laid, so the border is smoothed as well.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vPixel;
uniform sampler2D uTexture;
uniform int uTextured;    // 0 colour only, 1 RGBA texture, 2 alpha-only (text) texture
uniform vec4 uColor;
uniform vec4 uRect;       // x, y, width, height in pixels (top left origin)
uniform int uFillMethod;  // 0 none, 1 horizontal, 2 vertical, 3 radial 360
uniform int uFillOrigin;
uniform float uFillAmount;
uniform int uClockwise;
uniform int uRound;       // draw as a disc inscribed in the rectangle
uniform float uBorder;    // pixels just inside the edge drawn in uBorderColor; 0: none
uniform vec4 uBorderColor;
out vec4 fragColor;
void main() {
  vec2 p = (vPixel - uRect.xy) / max(uRect.zw, vec2(1e-4));  // 0..1, y down
  if (uFillMethod == 1) {
    float x = uFillOrigin == 0 ? p.x : 1.0 - p.x;
    if (x > uFillAmount) discard;
  } else if (uFillMethod == 2) {
    float y = uFillOrigin == 0 ? 1.0 - p.y : p.y;
    if (y > uFillAmount) discard;
  } else if (uFillMethod == 3) {
    // From the origin side (0 bottom, 1 right, 2 top, 3 left), clockwise or not as seen on screen.
    vec2 d = vec2(p.x - 0.5, 0.5 - p.y);
    float start = uFillOrigin == 0 ? -1.5707963 : uFillOrigin == 1 ? 0.0 : uFillOrigin == 2 ? 1.5707963 : 3.1415926;
    float theta = atan(d.y, d.x);
    float a = uClockwise == 1 ? start - theta : theta - start;
    a = mod(a + 12.566370, 6.2831853);
    if (a > uFillAmount * 6.2831853) discard;
  }
  vec4 c = uColor;
  if (uTextured == 1) c *= texture(uTexture, vUv);
  else if (uTextured == 2) c.a *= texture(uTexture, vUv).r;
  // Pixels from the nearest edge: of the disc, or of the rectangle.
  vec2 size = max(uRect.zw, vec2(1.0));
  float inside = uRound == 1 ? (1.0 - length((p - 0.5) * 2.0)) * 0.5 * min(size.x, size.y)
                             : min(min(p.x, 1.0 - p.x) * size.x, min(p.y, 1.0 - p.y) * size.y);
  if (uBorder > 0.0) {
    // The border laid over the fill, its inner side smoothed over a pixel.
    float k = (1.0 - smoothstep(uBorder - 0.5, uBorder + 0.5, inside)) * uBorderColor.a;
    float a = k + c.a * (1.0 - k);
    c = vec4((uBorderColor.rgb * k + c.rgb * c.a * (1.0 - k)) / max(a, 1e-4), a);
  }
  if (uRound == 1) c.a *= smoothstep(0.0, 1.0, inside);
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace platform::gl::shaders
