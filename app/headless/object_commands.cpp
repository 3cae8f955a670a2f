/*
 * Adds two commands that work on one object found by its path: inspect reads it, call sends it a
 * message. Both go through ObjectAt, so a missing or destroyed object ends in a CommandError
 * before anything is read or sent. They take the path differently: inspect uses the whole rest of
 * the line, so names may hold spaces, while call splits the line and its path must be one word.
 */
#include "app/headless/object_commands.h"

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace headless {

namespace {

using nlohmann::json;

json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json Rgba(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// What a component shows, for the kinds a player can see change.
json ComponentJson(const engine::Component& c) {
    // The type name is written for every component. A kind that no branch below knows is answered
    // with the type alone, plus the enabled flag if it is off.
    json j{{"type", c.type().name}};
    if (const auto* text = dynamic_cast<const engine::Text*>(&c)) {
        j["text"] = text->text();
    } else if (const auto* image = dynamic_cast<const engine::Image*>(&c)) {
        j["sprite"] = image->sprite();
        j["color"] = Rgba(image->color());
    } else if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&c)) {
        const engine::Material& m = mesh->material();
        j["color"] = Rgba(m.color);
        j["texture"] = m.texture;
        json floats = json::object();
        for (const auto& [name, value] : m.floats) floats[name] = value;
        j["floats"] = floats;
    } else if (const auto* animator = dynamic_cast<const engine::Animator*>(&c)) {
        j["state"] = animator->currentState();
    } else if (const auto* effect = dynamic_cast<const engine::ParticleEffect*>(&c)) {
        j["alive"] = effect->IsAlive();
    }
    // Written only when off, so a missing "enabled" means the component is on.
    if (!c.enabled()) j["enabled"] = false;
    return j;
}

// Never returns a destroyed object, even if the world still finds it under the path, so callers
// can use the reference without a test.
engine::Object& ObjectAt(Driver& d, const std::string& path) {
    engine::Object* o = d.world().Find(path);
    if (!o || o->IsDestroyed()) throw CommandError("no object at \"" + path + "\"");
    return *o;
}

}  // namespace

void AddObjectCommands(Driver& driver) {
    driver.AddCommand(
        "inspect",
        "inspect PATH: local position, rotation (Euler degrees) and scale, the active flags, and what each "
        "component shows (text, sprite and colour, material, animator state, effect alive)",
        [](Driver& d, const CommandArgs& a) {
            if (a.rest.empty()) throw CommandError("usage: inspect PATH");
            const engine::Object& o = ObjectAt(d, a.rest);
            json components = json::array();
            for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
                const engine::Component* c = o.GetComponentAt(i);
                // Destroyed components can still hold a slot, so the list may be shorter than
                // ComponentCount() and its positions need not match the object's indices.
                if (!c->IsDestroyed()) components.push_back(ComponentJson(*c));
            }
            json j{{"path", a.rest},
                   {"active", o.activeSelf()},
                   {"activeInHierarchy", o.activeInHierarchy()},
                   {"position", Vec(o.localPosition())},
                   {"rotation", Vec(o.localEulerAngles())},
                   {"scale", Vec(o.localScale())},
                   {"components", components}};
            if (!o.tag().empty()) j["tag"] = o.tag();
            return j;
        });

    driver.AddCommand("call",
                      "call PATH MESSAGE [ARG]: the message to the object at that path, as a component sends it "
                      "(ARG: int, float, true/false or text)",
                      [](Driver& d, const CommandArgs& a) {
                          // There is no upper limit, because a text argument may itself hold
                          // several words.
                          if (a.size() < 2) throw CommandError("usage: call PATH MESSAGE [ARG]");
                          engine::Object& o = ObjectAt(d, a[0]);
                          // Skips the path and the message in the raw text, which keeps the
                          // argument's inner spacing. For "call Door Say two words" a.rest is
                          // "Door Say two words" and this gives "two words".
                          const std::string_view rest = WordsAfter(a.rest, 2);
                          const engine::Value arg = rest.empty() ? engine::Value() : ParseMessageArgument(rest);
                          const bool delivered = o.SendMessage(a[1], arg);
                          // The description shows how the argument was understood, for example
                          // whether it was taken as a number or as text. A message nobody took is
                          // answered with delivered false, not as an error.
                          return json{{"delivered", delivered}, {"arg", arg.Describe()}};
                      });
}

}  // namespace headless
