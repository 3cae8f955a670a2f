// Cost of the engine's frame and of the object model's common operations:
//  - one World::Step(1/60) of a busy room: 2,000 objects in a tree a few levels deep,
//    a quarter of them updating every frame, 200 tweens that keep looping and 100
//    timed sequences waiting on seconds and frames (target: under 80 microseconds in
//    a Release build);
//  - building a 200-object template, destroying it and stepping the frame that frees it;
//  - one message to an object with three components, one of which takes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/tween.h"
#include "engine/world.h"

namespace {

// Set-up and measured frames use the same step, so timers and tweens advance evenly throughout.
constexpr float kDt = 1.0f / 60.0f;

class BenchSpinner : public engine::Component {
    ESC_COMPONENT_TYPE(BenchSpinner)
public:
    // Makes the members reachable by name: a template's "settings" can fill the field, and a
    // message can call the operation.
    static void Describe(engine::TypeBuilder<BenchSpinner>& t) {
        t.Field("m_Speed", &BenchSpinner::m_Speed);
        t.Op("SetSpeed", &BenchSpinner::SetSpeed);
    }
    float m_Speed = 30.0f;
    float angle = 0.0f;
    void SetSpeed(float s) { m_Speed = s; }

protected:
    void OnUpdate() override {
        angle += m_Speed * world().deltaTime();
        // One subtraction is enough, as a frame adds little: at speed 30 and 1/60 s it is 0.5
        // degrees. The angle stays near one turn and keeps its precision in long runs.
        if (angle > 360.0f) angle -= 360.0f;
    }
};
ESC_REGISTER_COMPONENT(BenchSpinner)

class BenchLabel : public engine::Component {
    ESC_COMPONENT_TYPE(BenchLabel)
public:
    static void Describe(engine::TypeBuilder<BenchLabel>& t) {
        t.Field("m_Text", &BenchLabel::m_Text);
        t.Field("m_Color", &BenchLabel::m_Color);
        t.Field("m_Target", &BenchLabel::m_Target);
        // BM_SendMessage depends on this name. No other component here registers "Show", so the
        // label is the one that takes the message.
        t.Op("Show", &BenchLabel::Show);
    }
    std::string m_Text;
    engine::Color m_Color;
    // In the template this is filled from {"ref": "PanelN"}, so building it includes finding the
    // object referred to.
    engine::Ref<engine::Object> m_Target;
    float value = 0.0f;
    int shown = 0;
    void Show() { ++shown; }
};
ESC_REGISTER_COMPONENT(BenchLabel)

class BenchTicker : public engine::Component {
    ESC_COMPONENT_TYPE(BenchTicker)
public:
    static void Describe(engine::TypeBuilder<BenchTicker>& t) { t.Field("m_Period", &BenchTicker::m_Period); }
    float m_Period = 0.1f;
    int ticks = 0;

protected:
    // The sequence exists only after the start step, so the room has to be stepped before its
    // sequences are counted.
    void OnStart() override { StartCoroutine(Loop()); }
    // Never ends, so each ticker keeps one sequence running for as long as it lives. Each round
    // waits once on seconds and once on a frame, and reads m_Period anew.
    engine::Co Loop() {
        for (;;) {
            co_await engine::WaitSeconds(m_Period);
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};
ESC_REGISTER_COMPONENT(BenchTicker)

// The busy room: built once, stepped a few frames so every start step has run.
struct Room {
    engine::World world{engine::WorldConfig{"resources", 1}};
    // In order of creation, and the index decides which components and tweens an object gets. The
    // world creates the objects; this list only points at them.
    std::vector<engine::Object*> objects;

    Room() {
        constexpr std::size_t kObjects = 2000;
        // Gives 8 roots, then 48 and 288 objects. The last level could hold 2304 but stops after
        // 1656, which makes 2000 in all, so the filling loop further down has nothing to add
        // unless these numbers shrink.
        constexpr int kFanOut[] = {8, 6, 6, 8};  // roots, then children per level
        std::vector<engine::Object*> level;
        for (int i = 0; i < kFanOut[0]; ++i) level.push_back(Add(nullptr, i));
        for (int depth = 1; depth < 4 && objects.size() < kObjects; ++depth) {
            std::vector<engine::Object*> next;
            for (engine::Object* parent : level) {
                for (int i = 0; i < kFanOut[depth] && objects.size() < kObjects; ++i) next.push_back(Add(parent, i));
            }
            level.swap(next);
        }
        while (objects.size() < kObjects) Add(objects[objects.size() % 64], 0);

        auto& tweens = world.tweens();
        for (int i = 0; i < 200; ++i) {
            // For i up to 199 the index runs from 5 to 1796 in steps of 9 without wrapping, so no
            // object gets two of these tweens.
            engine::Object* o = objects[(static_cast<std::size_t>(i) * 9 + 5) % objects.size()];
            // From 0.5 to 0.99 s, so that the loops do not all turn round in the same frame.
            const float d = 0.5f + 0.01f * static_cast<float>(i % 50);
            // Each kind gets 40 of the 200 tweens. All of them loop without end, which keeps the
            // active count at 200 while frames are measured.
            switch (i % 5) {
                case 0: tweens.LocalMove(o, {1, 2, 3}, d).SetLoops(-1, engine::LoopType::Yoyo); break;
                case 1:
                    tweens.LocalRotate(o, {0, 0, 90}, d, engine::RotateMode::LocalAxisAdd)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1);
                    break;
                case 2: tweens.Scale(o, 1.5f, d).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo); break;
                case 3: tweens.PunchScale(o, glm::vec3(0.2f), d, 4, 0.5f).SetLoops(-1); break;
                case 4: {
                    auto* label = o->GetComponent<BenchLabel>();
                    // With the present numbers these objects have indices 41, 86, 131 and so on,
                    // ending in 1 or 6, while Add labels those ending in 3. So each gets a new
                    // label here.
                    if (!label) label = o->AddComponent<BenchLabel>();
                    tweens.AlphaTo(
                              label, [label] { return label->m_Color; },
                              [label](engine::Color c) { label->m_Color = c; }, 0.0f, d)
                        .SetLoops(-1, engine::LoopType::Yoyo);
                    break;
                }
            }
        }
        for (int i = 0; i < 100; ++i) {
            // The largest index is 99 * 19 + 3 = 1884, so the 100 tickers sit on 100 different
            // objects.
            engine::Object* o = objects[(static_cast<std::size_t>(i) * 19 + 3) % objects.size()];
            // Periods run from 0.05 to 0.35 s in seven steps. They are set before the first frame,
            // so the first wait already uses them.
            o->AddComponent<BenchTicker>()->m_Period = 0.05f * static_cast<float>(1 + i % 7);
        }
        world.StepFrames(3, kDt);
    }

    engine::Object* Add(engine::Object* parent, int index) {
        engine::Object* o = world.CreateObject("Node" + std::to_string(index), parent);
        o->SetLocalPosition({static_cast<float>(index), 0, 0});
        // Taken before the object is added, so it is the object's own index. Of 2000 objects, 500
        // get a spinner and 200 a label, and none gets both here, as multiples of 4 are even and
        // numbers ending in 3 are odd.
        const std::size_t n = objects.size();
        if (n % 4 == 0) o->AddComponent<BenchSpinner>();
        if (n % 10 == 3) o->AddComponent<BenchLabel>();
        objects.push_back(o);
        return o;
    }
};

void BM_FrameStep(benchmark::State& state) {
    Room room;
    // Checked before timing, because a room with fewer tweens or sequences would give a good but
    // meaningless result.
    if (room.world.tweens().ActiveCount() != 200 || room.world.RunningCoroutineCount() != 100) {
        state.SkipWithError("the room did not come up with 200 tweens and 100 sequences");
        return;
    }
    // The room is built outside the loop, so only the frames are timed. They run on in one world,
    // each from where the last one ended.
    for (auto _ : state) room.world.Step(kDt);
    state.counters["objects"] = static_cast<double>(room.objects.size());
    state.counters["tweens"] = static_cast<double>(room.world.tweens().ActiveCount());
    if (room.world.log().Contains("ERROR")) state.SkipWithError("the frame logged an error");
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// A 200-object template: a root and 10 panels holding 189 items, every item with a
// label that refers back to its panel and a spinner on every other one.
std::string TemplateJson() {
    std::string panels;
    for (int p = 0; p < 10; ++p) {
        std::string items;
        // Nine panels of 19 items and one of 18 make 189. With 10 panels and the root that is 200,
        // the number the benchmark checks.
        for (int i = 0; i < (p < 9 ? 19 : 18); ++i) {
            if (!items.empty()) items += ",";
            items += R"({"name": "Item)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                     R"(, 0, 0], "components": [{"type": "BenchLabel", "settings": {"m_Text": "item", "m_Color": [1, 1, 1, 1], "m_Target": {"ref": "Panel)" +
                     std::to_string(p) + R"("}}})";
            if (i % 2 == 0) items += R"(, {"type": "BenchSpinner", "settings": {"m_Speed": 12}})";
            items += "]}";
        }
        if (!panels.empty()) panels += ",";
        panels += R"({"name": "Panel)" + std::to_string(p) + R"(", "tag": "BenchPanel", "children": [)" + items + "]}";
    }
    return R"({"name": "Room", "components": [{"type": "BenchSpinner"}], "children": [)" + panels + "]}";
}

void BM_TemplateInstantiateDestroyStep(benchmark::State& state) {
    // Must be a writable string, since mkdtemp replaces the X's in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-frame-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(std::filesystem::path(folder) / "Bench");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the world reads it.
    std::ofstream(std::filesystem::path(folder) / "Bench" / "Room.json") << TemplateJson();
    {
        // The inner block ends the world before its resource folder is removed.
        engine::World world{engine::WorldConfig{folder, 1}};
        // A trial build outside the timing. It is counted, destroyed and stepped once, so a broken
        // template is reported instead of measured.
        engine::Object* probe = world.Instantiate("Bench/Room");
        std::size_t count = 0;
        std::vector<engine::Object*> stack{probe};
        while (!stack.empty()) {
            engine::Object* o = stack.back();
            stack.pop_back();
            ++count;
            for (std::size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(o->GetChild(i));
        }
        world.Destroy(probe);
        world.Step(kDt);
        if (count != 200 || world.log().Contains("ERROR")) {
            for (const auto& line : world.log().Lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
            state.SkipWithError("the template did not build 200 objects cleanly");
        } else {
            for (auto _ : state) {
                engine::Object* o = world.Instantiate("Bench/Room");
                benchmark::DoNotOptimize(o);
                world.Destroy(o);
                // Frees the object destroyed just before, so its cost is included and objects do
                // not pile up over the iterations.
                world.Step(kDt);
            }
            state.counters["objects"] = static_cast<double>(count);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TemplateInstantiateDestroyStep)->Unit(benchmark::kMicrosecond);

void BM_SendMessage(benchmark::State& state) {
    engine::World world{engine::WorldConfig{"resources", 1}};
    engine::Object* o = world.CreateObject("Receiver");
    o->AddComponent<BenchSpinner>();
    o->AddComponent<BenchTicker>();
    auto* label = o->AddComponent<BenchLabel>();
    // Lets the start steps run first, so they are not part of the measured messages.
    world.Step(kDt);
    for (auto _ : state) {
        const bool taken = o->SendMessage("Show");
        benchmark::DoNotOptimize(taken);
    }
    // The counter shows that Show really ran, which the timing alone would not.
    if (label->shown == 0 || world.log().Contains("ERROR")) state.SkipWithError("the message was not taken");
}
BENCHMARK(BM_SendMessage);

}  // namespace

BENCHMARK_MAIN();
