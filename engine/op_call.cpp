/*
 * Turns a binding written in JSON into an OpCall and, each time it is triggered, finds the
 * receiver and runs the named operation on it. Loading checks that "op" and "component" are
 * strings but not that they exist. Those names are looked up at each invocation, so a wrong one
 * shows up then, as a log line and a false return.
 */
#include "engine/op_call.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

bool ValueFromJson(const nlohmann::json& j, Value& out, BuildContext& ctx, std::string& err) {
    if (j.is_null()) {
        out = Value();
    } else if (j.is_boolean()) {
        out = Value(j.get<bool>());
    } else if (j.is_number_integer()) {
        // Integers must be tested before the general number case, which they also satisfy: 3
        // becomes an int Value, 3.5 a float one.
        int v = 0;
        if (!FieldCodec<int>::Load(v, j, ctx, err)) return false;
        out = Value(v);
    } else if (j.is_number()) {
        float v = 0;
        if (!FieldCodec<float>::Load(v, j, ctx, err)) return false;
        out = Value(v);
    } else if (j.is_string()) {
        out = Value(j.get<std::string>());
    } else {
        err = "expects an integer, a number, true/false or a string";
        return false;
    }
    return true;
}

bool FieldCodec<OpCall>::Load(OpCall& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
    f = OpCall{};
    if (!j.is_object() || !j.contains("op") || !j["op"].is_string() || j["op"].get<std::string>().empty()) {
        err = "expects {\"op\": name, \"target\"?, \"component\"?, \"arg\"?}";
        return false;
    }
    f.op = j["op"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) {
            err = "\"component\" expects a type name";
            return false;
        }
        f.component = j["component"].get<std::string>();
    }
    // A null "arg" leaves hasArg false, so the invocation passes the owner's dynamicArg instead.
    if (j.contains("arg") && !j["arg"].is_null()) {
        if (!ValueFromJson(j["arg"], f.arg, ctx, err)) {
            err = "\"arg\" " + err;
            return false;
        }
        f.hasArg = true;
    }
    if (j.contains("target") && !j["target"].is_null()) {
        f.hasTarget = true;
        if (!FieldCodec<Ref<Object>>::Load(f.target, j["target"], ctx, err)) return false;
    }
    return true;
}

bool InvokeOpCall(const OpCall& call, Object& self, const Value& dynamicArg) {
    Log& log = self.world().log();
    // hasTarget decides here, not a null Ref: a named target that has died must end in the error
    // below, never fall back to self.
    Object* target = call.hasTarget ? call.target.get() : &self;
    if (!target || target->IsDestroyed()) {
        log.Error("bound call \"" + call.op + "\" of \"" + self.Path() + "\": its target is gone");
        return false;
    }
    // The argument from data wins: with "arg": 3, a slider reporting 0.5 still sends 3.
    const Value& arg = call.hasArg ? call.arg : dynamicArg;
    if (call.component.empty()) return target->SendMessage(call.op, arg, Receiver::Required);

    if (call.component == "Object") {
        bool on = false;
        // Another operation name, or an argument that ToBool rejects, falls through to the error.
        if (call.op == "SetActive" && arg.ToBool(on)) {
            target->SetActive(on);
            return true;
        }
        log.Error("bound call \"" + call.op + "\" on Object \"" + target->Path() + "\" with " + arg.Describe() +
                  ": only SetActive with a bool");
        return false;
    }
    // A direct call, like a script calling the component: the target need not be
    // active, only alive.
    Component* c = detail::FindComponentByTypeName(target, call.component);
    if (!c) {
        log.Error("bound call \"" + call.op + "\": \"" + target->Path() + "\" has no " + call.component);
        return false;
    }
    const TypeInfo::Caller* op = c->type().FindOp(call.op);
    if (!op) {
        log.Error("bound call: " + call.component + " has no operation \"" + call.op + "\"");
        return false;
    }
    (*op)(*c, arg, log, call.op);
    // True means the operation was found and called; it says nothing about what the operation
    // achieved.
    return true;
}

}  // namespace engine
