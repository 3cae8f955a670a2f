#pragma once
// A stand-in for the controllers a test leaves out: it answers a fixed list of
// messages and writes each one it gets as "<object><separator><message>[ <argument>]"
// to a list the test owns. A fixture names its list and separator once in a
// vocabulary:
//
//   struct DoorVocabulary {
//       static constexpr const char* kTypeName = "DoorRecorder";
//       static constexpr const char* kSeparator = ".";
//       static constexpr testsupport::RecordedOp kOps[] = {{"OpenDoor"}, {"Lock", testsupport::Arg::Int}};
//   };
//   using DoorRecorder = testsupport::Recorder<DoorVocabulary>;
#include <string>
#include <string_view>
#include <vector>

#include "core/application_controller.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"

namespace testsupport {

enum class Arg { None, Int, Bool };

struct RecordedOp {
    const char* name;
    Arg arg = Arg::None;
};

template <class Vocabulary>
class Recorder : public engine::Component {
public:
    static constexpr const char* kTypeName = Vocabulary::kTypeName;
    template <class>
    friend const ::engine::TypeInfo& ::engine::TypeOf();

    static void Describe(engine::TypeBuilder<Recorder>& t) {
        for (const RecordedOp& op : Vocabulary::kOps) t.Handler(op.name, &Recorder::Heard);
    }

    std::vector<std::string>* sink = nullptr;

private:
    void Heard(std::string_view op, const engine::Value& v) {
        std::string line = object()->name() + Vocabulary::kSeparator + std::string(op);
        switch (ArgOf(op)) {
            case Arg::None:
                break;
            case Arg::Int: {
                int n = 0;
                if (!v.ToInt(n)) return Refuse(op, v);
                line += " " + std::to_string(n);
                break;
            }
            case Arg::Bool: {
                bool b = false;
                if (!v.ToBool(b)) return Refuse(op, v);
                line += b ? " true" : " false";
                break;
            }
        }
        // As the screen host does: hiding the move buttons locks input.
        if (op == "UnDispMoveButton") game::ApplicationController::State().onMoveLock = true;
        if (sink) sink->push_back(std::move(line));
    }
    static Arg ArgOf(std::string_view op) {
        for (const RecordedOp& o : Vocabulary::kOps) {
            if (op == o.name) return o.arg;
        }
        return Arg::None;
    }
    void Refuse(std::string_view op, const engine::Value& v) {
        engine::detail::ReportBadArgument(world().log(), kTypeName, op, v);
    }
};

}  // namespace testsupport

namespace testsupport {

// A stand-in object named and tagged `tag`, recording into `sink`.
template <class R>
engine::Object* AddStandIn(engine::World& w, const char* tag, std::vector<std::string>& sink) {
    engine::Object* o = w.CreateObject(tag);
    o->SetTag(tag);
    o->AddComponent<R>()->sink = &sink;
    return o;
}

}  // namespace testsupport
