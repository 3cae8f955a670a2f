#pragma once
// A fingerprint of everything the renderer would draw for the world as it is now: the
// cameras, every mesh renderer with its pose and colour, the light settings, and the UI
// draw list with each graphic's place, colour, picture and text. Two frames with the
// same signature draw the same pixels, so a window can skip drawing a frame that shows
// nothing new. It does not read the clock, the tweens or the input: whatever they
// change shows up in what is drawn.
#include <cstdint>

namespace engine {

class World;

std::uint64_t FrameSignature(World& world);

}  // namespace engine
