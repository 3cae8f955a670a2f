#pragma once
// Screen-shape classes, from the ratio of the long side to the short side in
// single precision. A screen may fall in no class; the classes cannot overlap.

namespace game {

class GetAspect {
public:
    GetAspect(int width, int height) : width_(width), height_(height) {}

    float KeisanAspectHi() const;
    bool CheckAspect34() const;
    bool CheckAspect4159() const;
    bool CheckAspect23() const;
    bool CheckAspect919() const;
    bool CheckAspect12() const;

private:
    int width_;
    int height_;
};

}  // namespace game
