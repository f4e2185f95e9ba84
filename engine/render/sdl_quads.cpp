#include "engine/render/sdl_quads.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/looks.hpp"

namespace engine {

namespace {

// Frames a texture may go undrawn before it is dropped.
constexpr std::uint64_t kKeepFrames = 300;
// Resized copies are made up to this size; larger draws scale on the fly.
constexpr int kLargestResize = 2048;

bool near(float a, float b) {
  return std::fabs(a - b) < 1e-3f;
}

// A quad whose corners make a rectangle, at any angle and either way round,
// drawn as a copy: the unrotated destination, then a turn (degrees, clockwise on
// screen) and a flip. The software renderer draws copies much faster than
// geometry, and its own rectangle shortcut for geometry gets mirrored and
// quarter-turned texture coordinates wrong.
struct Placement {
  SDL_FRect dst;
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  bool upright() const { return angle == 0 && flip == SDL_FLIP_NONE; }
  bool axis_aligned() const { return angle == 0 || angle == 90 || angle == -90; }
};

std::optional<Placement> rectangle(const std::array<Vec2, 4>& c) {
  const Vec2 u{c[1].x - c[0].x, c[1].y - c[0].y};  // the source's x axis as shown
  const Vec2 v{c[3].x - c[0].x, c[3].y - c[0].y};  // its y axis
  if (!near(c[2].x, c[0].x + u.x + v.x) || !near(c[2].y, c[0].y + u.y + v.y)) return std::nullopt;
  const float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
  if (lu < 1e-4f || lv < 1e-4f || std::fabs(u.x * v.x + u.y * v.y) > 1e-3f * lu * lv)
    return std::nullopt;
  Placement p;
  // Turning by the angle of u takes +x to u; +y then goes the way v goes unless
  // the quad is mirrored, which a vertical flip before the turn undoes.
  double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979;
  for (double snap : {-180.0, -90.0, 0.0, 90.0, 180.0}) {
    if (std::fabs(angle - snap) < 1e-3) angle = snap;
  }
  p.flip = u.x * v.y - u.y * v.x < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  if (angle == 180 || angle == -180) {  // a half turn is a flip both ways
    angle = 0;
    p.flip = p.flip == SDL_FLIP_NONE
                 ? static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)
                 : SDL_FLIP_HORIZONTAL;
  }
  p.angle = angle;
  const float cx = (c[0].x + c[2].x) * 0.5f, cy = (c[0].y + c[2].y) * 0.5f;
  p.dst = {cx - lu * 0.5f, cy - lv * 0.5f, lu, lv};
  return p;
}

SDL_Color sdl_color(Color c) {
  return {c.r8(), c.g8(), c.b8(), c.a8()};
}

}  // namespace

void SdlQuadDrawer::TextureFree::operator()(SDL_Texture* t) const {
  SDL_DestroyTexture(t);
}

SdlQuadDrawer::SdlQuadDrawer(SDL_Renderer* renderer) : m_renderer(renderer) {
  SDL_RendererInfo info{};
  m_prescale =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlQuadDrawer::~SdlQuadDrawer() = default;

SDL_Texture* SdlQuadDrawer::upload(const Image& image) {
  // ARGB8888 is the format the software renderer's blitters are fastest on and
  // every accelerated renderer takes as is.
  SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
  if (!t) {
    std::string line = "video: cannot make a texture of ";
    line +=
        std::to_string(image.width) + " x " + std::to_string(image.height) + ": " + SDL_GetError();
    log().error(line);
    return nullptr;
  }
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(image.width) *
                                  static_cast<std::size_t>(image.height));
  if (image.format == PixelFormat::Alpha) {
    // White at the coverage: the quad's colour modulates it into the text colour.
    for (std::size_t i = 0; i < argb.size(); ++i)
      argb[i] = (std::uint32_t{image.alpha[i]} << 24) | 0x00ffffffu;
  } else {
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                      image.width * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
  }
  SDL_UpdateTexture(t, nullptr, argb.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SDL_Texture* SdlQuadDrawer::cached(std::unordered_map<std::uint64_t, Cached>& cache,
                                   std::uint64_t key, const Image& source,
                                   Image (*derive)(const Image&)) {
  auto it = cache.find(key);
  if (it == cache.end()) {
    SDL_Texture* t = derive ? upload(derive(source)) : upload(source);
    it = cache.emplace(key, Cached{TexturePtr(t), 0}).first;
  }
  it->second.last_used = m_frame;
  return it->second.texture.get();
}

SDL_Texture* SdlQuadDrawer::texture_for(const DrawQuad& q) {
  const Image& image = *q.image;
  if (image.id == 0) {
    // Nothing to key a cache by: a texture for this frame only.
    Image derived;
    if (q.look == Look::Flash) derived = silhouette_of(image);
    if (q.look == Look::Dissolve) derived = dissolve_of(image, quantised(q.dissolve));
    m_this_frame.emplace_back(upload(q.look == Look::Normal ? image : derived));
    return m_this_frame.back().get();
  }
  switch (q.look) {
    case Look::Normal:
      return cached(m_plain, image.id, image, nullptr);
    case Look::Flash:
      return cached(m_silhouettes, image.id, image, &silhouette_of);
    case Look::Dissolve: {
      const auto key = std::make_pair(image.id, dissolve_key(q.dissolve));
      auto it = m_dissolves.find(key);
      if (it == m_dissolves.end()) {
        it = m_dissolves
                 .emplace(key,
                          Cached{TexturePtr(upload(dissolve_of(image, quantised(q.dissolve)))), 0})
                 .first;
      }
      it->second.last_used = m_frame;
      return it->second.texture.get();
    }
  }
  return nullptr;
}

SDL_Texture* SdlQuadDrawer::resized_texture(const Image& image, int width, int height) {
  const auto key = std::make_tuple(image.id, width, height);
  auto it = m_resized.find(key);
  if (it == m_resized.end())
    it = m_resized.emplace(key, Cached{TexturePtr(upload(resized(image, width, height))), 0}).first;
  it->second.last_used = m_frame;
  return it->second.texture.get();
}

void SdlQuadDrawer::set_clip(const Rect& clip, const Letterbox& box) {
  if (m_clip_set && clip == m_clip) return;
  m_clip = clip;
  m_clip_set = true;
  if (clip.empty()) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  const Vec2 a = box.to_output({clip.x, clip.y});
  const Vec2 b = box.to_output({clip.x + clip.w, clip.y + clip.h});
  const int x0 = static_cast<int>(std::lround(a.x)), y0 = static_cast<int>(std::lround(a.y));
  const SDL_Rect r{x0, y0, std::max(0, static_cast<int>(std::lround(b.x)) - x0),
                   std::max(0, static_cast<int>(std::lround(b.y)) - y0)};
  SDL_RenderSetClipRect(m_renderer, &r);
}

void SdlQuadDrawer::draw_quad(const DrawQuad& q, const Letterbox& box) {
  if (q.color.a <= 0) return;
  if (q.image && q.image->empty()) return;
  SDL_Texture* texture = q.image ? texture_for(q) : nullptr;
  if (q.image && !texture) return;
  set_clip(q.clip, box);

  const SDL_BlendMode blend = q.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  std::array<Vec2, 4> out;
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = box.to_output(q.corners[static_cast<std::size_t>(i)]);
  const SDL_Color c = sdl_color(q.color);

  const float iw = q.image ? static_cast<float>(q.image->width) : 1.0f;
  const float ih = q.image ? static_cast<float>(q.image->height) : 1.0f;
  const Rect src = q.source.empty() ? Rect{0, 0, iw, ih} : q.source;

  const auto place = rectangle(out);
  if (place && texture) {
    SDL_Texture* shown = texture;
    SDL_Rect s{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w),
               static_cast<int>(src.h)};
    SDL_FRect dst = place->dst;
    if (m_prescale) {
      // A software renderer blends a scaled copy several times slower than a
      // plain one, and truncates fractional sizes into scaling: draw on whole
      // pixels, from a copy resized once and kept while drawn at that size.
      const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
      if (w <= 0 || h <= 0) return;
      if (q.look == Look::Normal && q.source.empty() && q.image->id != 0 &&
          (w != s.w || h != s.h) && w <= kLargestResize && h <= kLargestResize) {
        shown = resized_texture(*q.image, w, h);
        s = {0, 0, w, h};
      }
      const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
      dst = {std::round(cx - static_cast<float>(w) * 0.5f),
             std::round(cy - static_cast<float>(h) * 0.5f), static_cast<float>(w),
             static_cast<float>(h)};
    }
    if (!shown) return;
    SDL_SetTextureBlendMode(shown, blend);
    SDL_SetTextureColorMod(shown, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(shown, c.a);
    if (place->upright()) {
      SDL_RenderCopyF(m_renderer, shown, &s, &dst);
    } else {
      SDL_RenderCopyExF(m_renderer, shown, &s, &dst, place->angle, nullptr, place->flip);
    }
    return;
  }
  if (place && !texture && place->axis_aligned()) {
    // A solid rectangle looks the same either way round: its bounds.
    const float x0 = std::min({out[0].x, out[1].x, out[2].x, out[3].x});
    const float y0 = std::min({out[0].y, out[1].y, out[2].y, out[3].y});
    const float x1 = std::max({out[0].x, out[1].x, out[2].x, out[3].x});
    const float y1 = std::max({out[0].y, out[1].y, out[2].y, out[3].y});
    const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawBlendMode(m_renderer, blend);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(m_renderer, &r);
    return;
  }

  const float u0 = src.x / iw, v0 = src.y / ih, u1 = (src.x + src.w) / iw,
              v1 = (src.y + src.h) / ih;
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {{out[static_cast<std::size_t>(i)].x, out[static_cast<std::size_t>(i)].y}, c, uv[i]};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  if (texture) {
    // Geometry takes its colour from the vertices only.
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  } else {
    SDL_SetRenderDrawBlendMode(m_renderer, blend);
  }
  SDL_RenderGeometry(m_renderer, texture, v, 4, kIndices, 6);
}

void SdlQuadDrawer::draw(const DrawList& list, const Letterbox& box) {
  // The previous frame has been presented: its one-draw textures can go.
  m_this_frame.clear();
  ++m_frame;
  m_clip_set = false;
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  for (const DrawQuad& q : list.quads()) draw_quad(q, box);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  // A sprite whose size changes every frame (a scale tween) leaves a resized
  // copy per frame: those go as soon as a frame passes without them.
  std::erase_if(m_resized, [this](const auto& e) { return e.second.last_used + 1 < m_frame; });
  if (m_frame % 60 == 0) evict();
}

void SdlQuadDrawer::evict() {
  auto stale = [this](const Cached& c) { return c.last_used + kKeepFrames < m_frame; };
  std::erase_if(m_plain, [&](const auto& e) { return stale(e.second); });
  std::erase_if(m_silhouettes, [&](const auto& e) { return stale(e.second); });
  std::erase_if(m_dissolves, [&](const auto& e) { return stale(e.second); });
}

}  // namespace engine
