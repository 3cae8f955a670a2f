#pragma once
// How start-up reaches the consent flow: the component that carries the flow out
// (in the extras) offers this on the object tagged kTag, so the core depends on no
// more than this contract.
#include <functional>

namespace game {

class ConsentFlow {
public:
    // The flow's answer: whether consent rules apply, and whether the form was shown or
    // consent is on record. Always called on the main thread.
    using onUmpComplete = std::function<void(bool onGDPR, bool onDispConsentForm)>;

    // The tag of the object carrying the flow in the manager scene.
    static constexpr const char* kTag = "GoogleUmpController";

    virtual ~ConsentFlow() = default;
    virtual void UpdateConsentInformation(onUmpComplete callback) = 0;
};

}  // namespace game
