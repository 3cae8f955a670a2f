#pragma once
// A call bound in data: an operation by name with an optional argument, run on a
// target object either as one component's operation or as a message to the object.
// Buttons, sliders, pointer handlers and animator clip events use it. In a file:
//
//   {"target": {"ref": "Panel/Door"}, "component": "Door", "op": "OpenDoor", "arg": 3}
//
// "target" left out: the object that owns the binding. "component" left out: a
// message to the target (every component with the operation; error line if none).
// "component": "Object" reaches the object itself: "SetActive" with a bool.
// "arg" may be an integer, a number with a fraction, true/false or a string; left out,
// the owner's own value (a slider's value) goes with the call, if it has one.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/fields.h"
#include "engine/ref.h"
#include "engine/value.h"

namespace engine {

class Object;

struct OpCall {
    Ref<Object> target;
    bool hasTarget = false;  // a target was named; if it died since, the call is skipped
    std::string component;
    std::string op;
    Value arg;
    bool hasArg = false;
};

// Runs the call for a binding owned by `self`. `dynamicArg` goes with the call when it
// names no argument of its own. Returns whether some operation ran.
bool InvokeOpCall(const OpCall& call, Object& self, const Value& dynamicArg = {});

// An argument as files write it: integer, float, bool or string; null is no argument.
// Numbers go through the settings' codecs, so one out of range is refused the same way.
bool ValueFromJson(const nlohmann::json& j, Value& out, BuildContext& ctx, std::string& err);

template <>
struct FieldCodec<OpCall> {
    static bool Load(OpCall& f, const nlohmann::json& j, BuildContext& ctx, std::string& err);
};

}  // namespace engine
