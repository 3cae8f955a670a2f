#pragma once
// The screen shapes the game lays itself out for (its aspect classes), at the sizes the
// tests try them on.
namespace testsupport {

struct ScreenShape {
    const char* name;  // "9:19"
    const char* id;    // "9x19": the same in a test's name
    int width, height;
};

inline constexpr ScreenShape kScreenShapes[] = {
    {"9:19", "9x19", 1080, 2340}, {"1:2", "1x2", 1080, 2160},     {"2:3", "2x3", 1440, 2160},
    {"3:4", "3x4", 1536, 2048},   {"41:59", "41x59", 1640, 2360},
};

}  // namespace testsupport
