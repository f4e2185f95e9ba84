#pragma once
// Image operations the backends share: the sprite looks, and resizing. Each takes
// either pixel format and gives an Rgba image.
//
// Flash: the silhouette, white where the image has alpha; a backend tints it with
// the quad's colour, so the shape shows in exactly that colour.
//
// Dissolve: each texel has a noise value n in [0, 1] from a smooth two-octave
// value noise over the image (u, v in 0..1), shifted by the noise offset. Texels
// with n < power are cut away; when power > 0, texels with
// power <= n < power + edge_thickness take the edge colour (alpha: the texel's
// times the edge colour's); the rest are unchanged. Power 0 leaves the image as
// it is, power 1 cuts everything away.

#include <cstdint>

#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"

namespace engine {

Image silhouette_of(const Image& image);

// The noise value at (u, v) for that offset, in [0, 1].
float dissolve_noise(float u, float v, float offset);

Image dissolve_of(const Image& image, const Dissolve& dissolve);

// The dissolve rounded to the steps a backend caches by (power in 1/64, edge
// thickness in 1/256, offset in 1/16, edge colour in 8-bit channels), and the
// key of that rounded dissolve. Two dissolves with the same key look the same.
Dissolve quantised(const Dissolve& dissolve);
std::uint64_t dissolve_key(const Dissolve& dissolve);

// The image resampled to width x height (both >= 1): each output pixel is the
// area-weighted mean of the source pixels it covers, taken with premultiplied
// alpha so that transparent texels do not darken the edges.
Image resized(const Image& image, int width, int height);

}  // namespace engine
