/*
 * Runs text commands against a world and answers each with one line of JSON. Run reads lines and
 * hands them to Execute, which strips notes, splits words and looks the name up in the table that
 * AddBuiltins fills and AddCommand extends. The handler's object becomes the answer, and an
 * exception it throws becomes an error answer, so a bad command does not end the session. Execute
 * itself steps no frames: game time moves when a handler such as frames, wait or settle calls
 * StepFrames.
 */
#include "app/headless/driver.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "engine/gl_renderer.h"
#include "engine/services.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace headless {

using nlohmann::json;

namespace {

// Taking off '\r' as well lets lines with Windows endings work. The result is a view into the
// caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// There is no quoting: a path with a space in it comes out as several words, which is why commands
// that take a path read the rest of the line instead.
std::vector<std::string> SplitWords(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Trailing blanks leave start equal to i, and this test keeps them from adding an empty
        // word.
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

bool ParseInt(std::string_view s, long long& out) {
    if (s.empty()) return false;
    // std::from_chars takes a minus sign but no plus, so the plus is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up, so "12x" fails; a number too large for long long fails
    // through ec.
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // strtod needs a terminated string, which a view does not promise.
    const std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // Rejects trailing text ("1.5x") as well as "inf", "nan" and overflow such as "1e999", so
    // callers get finite numbers.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

json PathOrNull(const engine::Object* o) { return o ? json(o->Path()) : json(nullptr); }

json TapAnswer(const engine::ui::TapResult& r) {
    json j{{"delivered", r.delivered}, {"handler", PathOrNull(r.handler)}};
    if (r.at) j["at"] = json::array({r.at->x, r.at->y});
    if (!r.delivered) j["reason"] = r.reason;
    return j;
}

json RectJson(const std::optional<engine::UiRect>& r) {
    if (!r) return nullptr;
    // Corners, not a size: x 10, y 20, width 30, height 40 becomes [10, 20, 40, 60].
    return json::array({r->x, r->y, r->x + r->width, r->y + r->height});
}

// Recurses through active children, so an inactive object hides its whole subtree. The object
// passed in is not tested here; callers check it first. A disabled component is listed under both
// "components" and "disabled".
json TreeNode(const engine::Object& o) {
    json node{{"name", o.name()}};
    if (!o.tag().empty()) node["tag"] = o.tag();
    json components = json::array();
    json disabled = json::array();
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        const engine::Component* c = o.GetComponentAt(i);
        if (c->IsDestroyed()) continue;
        components.push_back(c->type().name);
        if (!c->enabled()) disabled.push_back(c->type().name);
    }
    node["components"] = components;
    if (!disabled.empty()) node["disabled"] = disabled;
    json children = json::array();
    for (const engine::Object* child : o.Children()) {
        if (child->activeInHierarchy()) children.push_back(TreeNode(*child));
    }
    if (!children.empty()) node["children"] = children;
    return node;
}

}  // namespace

// Skips whole words but keeps the spacing inside what is left: "send Door say  hi" without one
// word is "Door say  hi". Skipping more words than there are gives an empty view.
std::string_view WordsAfter(std::string_view s, std::size_t words) {
    s = Trim(s);
    for (std::size_t w = 0; w < words && !s.empty(); ++w) {
        const auto space = s.find_first_of(" \t");
        s = space == std::string_view::npos ? std::string_view{} : Trim(s.substr(space));
    }
    return s;
}

namespace {
// Separates "3", which must become an int, from "3.0", which becomes a float. Size is not judged
// here, and a sign alone does not count.
bool LooksLikeInteger(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

// A number that the message's int or float cannot hold is an error, never cast.
engine::Value ParseMessageArgument(std::string_view s) {
    // The order of the tests decides the type: "7" is an int, "7.5" a float, "true" a bool and
    // "7x" text.
    long long i = 0;
    if (LooksLikeInteger(s)) {
        // ParseInt itself fails when the digits overflow long long; the range test catches the
        // rest, such as 3000000000.
        if (!ParseInt(s, i) || i < INT32_MIN || i > INT32_MAX) {
            throw CommandError("\"" + std::string(s) + "\" is outside the whole numbers a message takes");
        }
        return engine::Value(static_cast<int>(i));
    }
    double d = 0.0;
    if (ParseNumber(s, d)) {
        // "1e39" is a fine double but too large for a float, so it must be stopped before the
        // cast.
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            throw CommandError("\"" + std::string(s) + "\" is outside the numbers a message takes");
        }
        return engine::Value(static_cast<float>(d));
    }
    // strtod also reads what overflows to infinity; that is a number out of range too.
    if (const std::string copy(s); !copy.empty()) {
        char* end = nullptr;
        const double big = std::strtod(copy.c_str(), &end);
        // The search for an i tells a typed "inf", which stays text, from digits that overflowed,
        // such as "1e999", which is an error.
        if (end == copy.c_str() + copy.size() && std::isinf(big) && copy.find_first_of("iI") == std::string::npos) {
            throw CommandError("\"" + copy + "\" is outside the numbers a message takes");
        }
    }
    if (s == "true") return engine::Value(true);
    if (s == "false") return engine::Value(false);
    return engine::Value(std::string(s));
}

// The counts leave out the command's own name: "wait 2" has one word.
void CommandArgs::Expect(std::size_t min, std::size_t max, const char* usage) const {
    if (words.size() < min || words.size() > max) throw CommandError(std::string("usage: ") + usage);
}

long long CommandArgs::Integer(std::size_t i) const {
    long long v = 0;
    // The index is tested first, so a missing word gives an error with empty quotes, not a read
    // past the end.
    if (i >= words.size() || !ParseInt(words[i], v)) {
        throw CommandError("\"" + (i < words.size() ? words[i] : std::string()) + "\" is not a whole number");
    }
    return v;
}

double CommandArgs::Number(std::size_t i) const {
    double v = 0.0;
    if (i >= words.size() || !ParseNumber(words[i], v)) {
        throw CommandError("\"" + (i < words.size() ? words[i] : std::string()) + "\" is not a number");
    }
    return v;
}

Driver::Driver(engine::World& world, DriverOptions options)
    : world_(world),
      options_(std::move(options)) {
    // The built-ins are registered first, so a later AddCommand with the same name replaces one of
    // them.
    AddBuiltins();
}

Driver::~Driver() = default;

void Driver::AddCommand(std::string name, std::string help, Handler handler) {
    // A name enters order_ once, so replacing a command keeps its place in the help list. This has
    // to come before the next line, which moves the name away.
    if (commands_.find(name) == commands_.end()) order_.push_back(name);
    commands_[std::move(name)] = Command{std::move(help), std::move(handler)};
}

bool Driver::HasCommand(std::string_view name) const { return commands_.find(name) != commands_.end(); }

namespace {

// A command without the note it may end with: two spaces or more, or a tab, then '#'.
// A '#' after a single space belongs to the command.
std::string_view WithoutNote(std::string_view text) {
    // Each '#' is tried in turn: in "tap A #2  # second" the first has one space before it and is
    // passed over, the second has two, and "tap A #2" remains.
    for (std::size_t hash = text.find('#'); hash != std::string_view::npos; hash = text.find('#', hash + 1)) {
        std::size_t start = hash;
        bool tab = false;
        while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) {
            tab = tab || text[start - 1] == '\t';
            --start;
        }
        // A '#' at the very start is left in place; Execute then skips the whole line.
        if (start > 0 && (tab || hash - start >= 2)) return Trim(text.substr(0, start));
    }
    return text;
}

}  // namespace

std::optional<std::string> Driver::Execute(std::string_view line) {
    const std::string_view text = WithoutNote(Trim(line));
    // Blank lines and comment lines give no answer at all, so a reader must not count on one
    // answer per input line.
    if (text.empty() || text.front() == '#') return std::nullopt;
    CommandArgs args;
    std::vector<std::string> words = SplitWords(text);
    args.name = words.front();
    args.words.assign(words.begin() + 1, words.end());
    // Words lose their spacing; rest keeps it for paths, file names and message text.
    args.rest = std::string(WordsAfter(text, 1));

    json answer;
    auto it = commands_.find(args.name);
    if (it == commands_.end()) {
        answer = {{"error", "unknown command \"" + args.name + "\" (try \"help\")"}};
    } else {
        try {
            answer = it->second.handler(*this, args);
            // A handler with nothing to report may return any value that is not an object, null
            // included, and the answer is {"ok": true}.
            if (!answer.is_object()) answer = {{"ok", true}};
        } catch (const CommandError& e) {
            // A CommandError's text goes out as it is, while other exceptions get the command's
            // name in front.
            answer = {{"error", e.what()}};
        } catch (const std::exception& e) {
            answer = {{"error", std::string(args.name) + " failed: " + e.what()}};
        }
    }
    // Names and log lines may hold broken UTF-8; the answer must still be one line.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // The quit flag is tested before reading, so the answer to the command that set it is still
    // written and no further line is consumed.
    while (!quit_ && std::getline(in, line)) {
        if (auto answer = Execute(line)) {
            out << *answer << '\n';
            // A program driving this through a pipe may wait for the answer before it sends the
            // next line; unflushed, both sides would wait.
            out.flush();
        }
    }
}

void Driver::StepFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) world_.Step(kFrameSeconds);
}

// Settled means that the world, the input lock and every registered check are all quiet. An unset
// callback counts as quiet.
bool Driver::IsSettled() const {
    if (world_.IsBusy()) return false;
    if (inputLocked_ && inputLocked_()) return false;
    for (const auto& busy : busyChecks_) {
        if (busy && busy()) return false;
    }
    return true;
}

void Driver::AddBuiltins() {
    AddCommand("help", "help: the commands and what they take", [](Driver& d, const CommandArgs&) {
        json list = json::array();
        for (const std::string& name : d.order_) list.push_back({{"name", name}, {"help", d.commands_[name].help}});
        return json{{"commands", list}};
    });

    AddCommand("frames", "frames N: step N frames of 1/60 s", [](Driver& d, const CommandArgs& a) {
        a.Expect(1, 1, "frames N");
        const long long n = a.Integer(0);
        // The upper bound is about 4.6 hours of game time; the lower one rejects negative counts,
        // which the loop would silently treat as none.
        if (n < 0 || n > 1'000'000) throw CommandError("frames takes 0 to 1000000");
        d.StepFrames(n);
        return json{{"frames", n}, {"time", d.world().time()}};
    });

    AddCommand("wait", "wait SECONDS: step that much game time in frames of 1/60 s",
               [](Driver& d, const CommandArgs& a) {
                   a.Expect(1, 1, "wait SECONDS");
                   const double s = a.Number(0);
                   if (s < 0.0 || s > 3600.0) throw CommandError("wait takes 0 to 3600 seconds");
                   // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is one, and 0.005 s
                   // is none.
                   const long long n = std::llround(s / kFrameSeconds);
                   d.StepFrames(n);
                   return json{{"frames", n}, {"time", d.world().time()}};
               });

    AddCommand("settle",
               "settle: step until no tween or timed sequence runs and input is unlocked (at most 30 s; at least "
               "one frame)",
               [](Driver& d, const CommandArgs& a) {
                   a.Expect(0, 0, "settle");
                   const long long limit = std::llround(kSettleLimitSeconds / kFrameSeconds);
                   long long n = 0;
                   // One frame runs before the first test, so work that begins on the next step is
                   // seen and not mistaken for a settled world.
                   do {
                       d.StepFrames(1);
                       ++n;
                   } while (n < limit && !d.IsSettled());
                   // Asked again after the loop: false here means the limit ran out, and that is
                   // reported in the answer, not as an error.
                   return json{{"settled", d.IsSettled()}, {"frames", n}, {"seconds", n * kFrameSeconds}};
               });

    // Registers a command whose whole argument is one path, spaces included. The lambda keeps the
    // name pointer, so the name must outlive the driver, as a string literal does.
    auto byPath = [this](const char* name, const char* help, engine::ui::TapResult (*fn)(engine::World&,
                                                                                           std::string_view)) {
        AddCommand(name, help, [fn, name](Driver& d, const CommandArgs& a) {
            if (a.rest.empty()) throw CommandError(std::string("usage: ") + name + " PATH");
            json j = TapAnswer(fn(d.world(), a.rest));
            j["path"] = a.rest;
            return j;
        });
    };
    byPath("tap", "tap PATH: a finger's tap (down, up, click) at the centre of the widget's visible part",
           &engine::ui::TapPath);
    byPath("down", "down PATH: a press at the centre of the widget's visible part", &engine::ui::DownPath);
    byPath("up", "up PATH: a release at the centre of the widget's visible part", &engine::ui::UpPath);

    AddCommand("where",
               "where PATH: the widget's visible part in screen pixels [x0, y0, x1, y1] (null when none is on "
               "screen), and what a tap at its centre reaches when that is another widget",
               [](Driver& d, const CommandArgs& a) {
                   if (a.rest.empty()) throw CommandError("usage: where PATH");
                   const engine::Object* o = d.world().Find(a.rest);
                   if (!o) throw CommandError("no object at \"" + a.rest + "\"");
                   const engine::ui::Aim aim = engine::ui::AimAt(d.world(), *o);
                   json j{{"path", a.rest}, {"rect", RectJson(aim.visible)}};
                   // Left out when nothing is visible or when the tap reaches the widget itself,
                   // so the key's presence means that another object is in the way.
                   if (aim.visible && aim.reached && !aim.reachesWidget) j["covered_by"] = aim.reached->Path();
                   if (!aim.takesTaps && o->activeInHierarchy()) j["takes_taps"] = false;
                   return j;
               });

    AddCommand("tapxy", "tapxy X Y: a tap at screen pixels, origin top-left", [](Driver& d, const CommandArgs& a) {
        a.Expect(2, 2, "tapxy X Y");
        // Screen pixels: anything beyond a million is no place on any screen.
        auto pixel = [&](std::size_t i) {
            const double v = a.Number(i);
            // Number has already refused infinity and NaN, so this bound is enough to make the
            // cast to float well defined.
            if (std::fabs(v) > 1e6) throw CommandError("\"" + a[i] + "\" is outside -1000000..1000000");
            return static_cast<float>(v);
        };
        const glm::vec2 p(pixel(0), pixel(1));
        const engine::ui::TapResult r = engine::ui::TapAt(d.world(), p);
        json j = TapAnswer(r);
        j["hit"] = PathOrNull(r.hit);
        return j;
    });

    AddCommand("send", "send TAG MESSAGE [ARG]: the message to the object with that tag (ARG: int, float, "
                       "true/false or text)",
               [](Driver& d, const CommandArgs& a) {
                   if (a.size() < 2) throw CommandError("usage: send TAG MESSAGE [ARG]");
                   // The rest starts after "send", so two words skip the tag and the message:
                   // "send Door Say two  words" passes "two  words" with both spaces.
                   const std::string_view rest = WordsAfter(a.rest, 2);
                   // A missing argument sends a default Value, not an empty string.
                   const engine::Value arg = rest.empty() ? engine::Value() : ParseMessageArgument(rest);
                   // Like a tap, one message is one action: one commit of what it saves.
                   engine::SaveBatch batch(d.world().services().store.get());
                   // The batch lives until the handler returns, so it spans the whole delivery.
                   const bool delivered = d.world().SendToTag(a[0], a[1], arg);
                   return json{{"delivered", delivered}, {"arg", arg.Describe()}};
               });

    AddCommand("buttons", "buttons: paths of every widget a finger can tap now, in draw order",
               [](Driver& d, const CommandArgs& a) {
                   a.Expect(0, 0, "buttons");
                   json list = json::array();
                   for (const engine::Object* o : engine::ui::TappableObjects(d.world())) list.push_back(o->Path());
                   return json{{"buttons", list}};
               });

    AddCommand("tree", "tree [PATH]: active objects with tags and component types, nested",
               [](Driver& d, const CommandArgs& a) {
                   json list = json::array();
                   // Without a path inactive roots are quietly left out; an inactive object asked
                   // for by path is an error, so an empty list is not mistaken for an answer about
                   // it.
                   if (a.rest.empty()) {
                       for (const engine::Object* r : d.world().Roots()) {
                           if (r->activeInHierarchy()) list.push_back(TreeNode(*r));
                       }
                   } else {
                       const engine::Object* o = d.world().Find(a.rest);
                       if (!o) throw CommandError("no object at \"" + a.rest + "\"");
                       if (!o->activeInHierarchy()) throw CommandError("\"" + a.rest + "\" is inactive");
                       list.push_back(TreeNode(*o));
                   }
                   return json{{"tree", list}};
               });

    AddCommand("log", "log [N]: the last N log lines (20 when left out)", [](Driver& d, const CommandArgs& a) {
        a.Expect(0, 1, "log [N]");
        const long long n = a.size() == 1 ? a.Integer(0) : 20;
        if (n < 0) throw CommandError("log takes a count of 0 or more");
        const std::vector<engine::LogLine> lines = d.world().log().Lines();
        // Capping the count keeps the unsigned subtraction below from wrapping: with 5 lines and N
        // 20 the loop starts at 0. N 0 gives an empty list.
        const std::size_t count = std::min<std::size_t>(lines.size(), static_cast<std::size_t>(n));
        json list = json::array();
        for (std::size_t i = lines.size() - count; i < lines.size(); ++i) {
            list.push_back({{"level", engine::LevelName(lines[i].level)}, {"text", lines[i].text}});
        }
        return json{{"log", list}};
    });

    AddCommand("snapshot", "snapshot FILE: the screen, room and UI, as a PNG file", [](Driver& d, const CommandArgs& a) {
        if (a.rest.empty()) throw CommandError("usage: snapshot FILE");
        engine::ScreenCapture* capture = d.world().services().capture.get();
        // This text is reported when there is no service; otherwise Capture is handed the string
        // for its own reason.
        std::string error = "no capture service";
        const std::optional<engine::Picture> pic = capture ? capture->Capture(d.world(), error) : std::nullopt;
        if (!pic) throw CommandError("snapshot failed: " + error);
        if (!engine::SavePng(*pic, a.rest, error)) throw CommandError("snapshot failed: " + error);
        return json{{"file", a.rest}, {"width", pic->width}, {"height", pic->height}};
    });

    AddCommand("quit", "quit: stop the driver", [](Driver& d, const CommandArgs& a) {
        a.Expect(0, 0, "quit");
        d.RequestQuit();
        return json{{"quit", true}};
    });
}

}  // namespace headless
